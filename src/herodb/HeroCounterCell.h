#pragma once

#include "core/BaseTableViewCell.h"
#include "herodb/model/HeroInfoData.h"

#include <QHash>
#include <QList>
#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <optional>

class LineView;

namespace ui {
class Button;
class Label;
}

// The three relationship rows of a hero (best partners, the heroes it
// counters, the heroes that counter it) as one table cell; a tap on a hero
// hands its record to btnClicked. Each id list fills the row of its own name.
class HeroCounterCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using Record = std::shared_ptr<HeroInfoData>;
    using HeroList = QList<Record>;
    using BtnClicked = std::function<void(const Record &)>;

    explicit HeroCounterCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             const QString &reuseIdentifier = QString());
    ~HeroCounterCell() override;

    // A Record inside the any; anything else changes nothing.
    void setData(std::any record) override;
    void setData(const Record &hero);

    // Resolves the ids, puts the heroes on the buttons in order and keeps
    // them in herosDic under the key; buttons without a hero stay as they are.
    void fillDicAndButtonsWithString(const QString &ids, const QList<ui::Button *> &buttons, const QString &key);

    // Tells btnClicked, when set, the hero on the tapped button.
    void btnClicked(ui::Button *sender);
    const BtnClicked &btnClicked() const { return m_btnClicked; }
    void setBtnClicked(BtnClicked block) { m_btnClicked = std::move(block); }

    const QList<ui::Button *> &bestPartners() const { return m_bestPartners; }
    const QList<ui::Button *> &counterHeros() const { return m_counterHeros; }
    const QList<ui::Button *> &beCounteredHeros() const { return m_beCounteredHeros; }
    const QList<ui::Label *> &heroTypeLabels() const { return m_heroTypeLabels; }
    // Row key to the heroes shown there; none before the first setData.
    const std::optional<QHash<QString, HeroList>> &herosDic() const { return m_herosDic; }

    void viewSwitchTheme() override;
    void layoutSubviews() override;

    static double cellHeight(const std::any &record);

    static inline const QString BestKey = QStringLiteral("best");
    static inline const QString CounterKey = QStringLiteral("counter");
    static inline const QString BeCounteredKey = QStringLiteral("beCountered");
    static constexpr int ButtonsPerRow = 5;

protected:
    void awakeFromNib() override;

private:
    void buildOutlets();

    QList<ui::Button *> m_bestPartners;
    QList<ui::Button *> m_counterHeros;
    QList<ui::Button *> m_beCounteredHeros;
    QList<ui::Label *> m_heroTypeLabels;
    LineView *m_bottomLine = nullptr;
    std::optional<QHash<QString, HeroList>> m_herosDic;
    BtnClicked m_btnClicked;
};
