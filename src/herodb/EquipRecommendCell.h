#pragma once

#include "core/BaseTableViewCell.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class EquipmentInfoData;
class HeroInfoData;

namespace ui {
class Button;
class View;
}

// A table row of a hero's general build: the early, middle and late items,
// each on a framed button. No screen shows it yet; whoever does sets
// cellClicked. Follows the theme.
class EquipRecommendCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using Record = std::shared_ptr<EquipmentInfoData>;
    using CellClicked = std::function<void(const Record &record)>;

    explicit EquipRecommendCell(const QString &reuseIdentifier = QString());
    ~EquipRecommendCell() override;

    // A hero record (std::shared_ptr<HeroInfoData>): fills the three rows
    // from its "base", "middle" and "later" lists.
    void setData(std::any record) override;
    void setData(const std::shared_ptr<HeroInfoData> &hero);

    // Resolves the "," joined ids onto the buttons in order; a list that
    // resolves to no item leaves the buttons as they are.
    void fillDicAndButtonsWithString(const QString &equipIds, const QList<ui::Button *> &buttons);
    // A button's action: the item attached to it, to cellClicked.
    void equipmentBtnClicked(ui::Button *sender);
    // The picture address escaped as JVTool escapes it, as text.
    static QString encodeURL(const QString &text);

    const QList<ui::Button *> &earlyEquip() const { return m_earlyEquip; }
    const QList<ui::Button *> &middleEquip() const { return m_middleEquip; }
    const QList<ui::Button *> &laterEquip() const { return m_laterEquip; }
    ui::View *bottomLine() const { return m_bottomLine; }

    const CellClicked &cellClicked() const { return m_cellClicked; }
    void setCellClicked(CellClicked block) { m_cellClicked = std::move(block); }

    void viewSwitchTheme() override;

    static constexpr int ButtonsPerRow = 6;
    static constexpr double RowHeight = 150;

protected:
    void awakeFromNib() override;

private:
    void buildOutlets();

    QList<ui::Button *> m_earlyEquip;
    QList<ui::Button *> m_middleEquip;
    QList<ui::Button *> m_laterEquip;
    ui::View *m_bottomLine = nullptr;
    CellClicked m_cellClicked;
};
