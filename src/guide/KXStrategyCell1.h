#pragma once

#include "core/BaseTableViewCell.h"
#include "network/KBaseContent.h"

#include <QList>

#include <functional>
#include <memory>
#include <vector>

namespace ui {
class Button;
}

// A row of the faction grid: four buttons side by side, sized from the
// screen width on a 375-point design (margins W × 12/375, height W × 37/375),
// each titled with its record's name; the buttons of a short row hide. A tap
// hands the cell, the button's index and its record to selectedBlock.
class KXStrategyCell1 : public BaseTableViewCell {
    Q_OBJECT

public:
    using Record = std::shared_ptr<KBaseContent>;
    using Records = std::vector<Record>;
    using SelectedBlock = std::function<void(KXStrategyCell1 &cell, int index, const Record &record)>;

    explicit KXStrategyCell1(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             const QString &reuseIdentifier = QString());
    ~KXStrategyCell1() override;

    // Takes Records (at most four).
    void setData(std::any records) override;
    void setSelectedBlock(SelectedBlock block) { m_selectedBlock = std::move(block); }
    void onClick(ui::Button *button);

    const QList<ui::Button *> &buttons() const { return m_buttons; }
    // W × 50 / 375 whatever the record.
    static double cellHeight(const std::any &record);

    static constexpr int ButtonsPerRow = 4;
    static inline const QString ReuseIdentifier = QStringLiteral("cell");

protected:
    void awakeFromNib() override;

private:
    QList<ui::Button *> m_buttons;
    SelectedBlock m_selectedBlock;
};
