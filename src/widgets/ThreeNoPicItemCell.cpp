#include "widgets/ThreeNoPicItemCell.h"

#include "widgets/NoPicItemButton.h"

#include "ui/controls/Button.h"

namespace {

constexpr double kThreeNoPicItemCellButtonWidth = 107;
constexpr double kThreeNoPicItemCellButtonHeight = 43;
constexpr double kThreeNoPicItemCellTitleLeftInset = 30;
const QString kThreeNoPicItemCellTitle = QStringLiteral("第一次");

} // namespace

ThreeNoPicItemCell::ThreeNoPicItemCell(const ui::Rect &frame)
    : ui::View(frame)
{
    m_cellBtn = NoPicItemButton::make(
        ui::Rect(0, 0, NoPicItemButton::scaled(kThreeNoPicItemCellButtonWidth), NoPicItemButton::scaled(kThreeNoPicItemCellButtonHeight)),
        NoPicItemButton::scaled(kThreeNoPicItemCellTitleLeftInset), kThreeNoPicItemCellTitle);
    addSubview(m_cellBtn);
}
