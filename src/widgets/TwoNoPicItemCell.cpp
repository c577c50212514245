#include "widgets/TwoNoPicItemCell.h"

#include "widgets/NoPicItemButton.h"

#include "ui/controls/Button.h"

namespace {

constexpr double kTwoNoPicItemCellButtonWidth = 160;
constexpr double kTwoNoPicItemCellButtonHeight = 43;
constexpr double kTwoNoPicItemCellTitleLeftInset = 16;
const QString kTwoNoPicItemCellTitle = QStringLiteral("1-2 日常呵呵呵呵呵");

} // namespace

TwoNoPicItemCell::TwoNoPicItemCell(const ui::Rect &frame)
    : ui::View(frame)
{
    m_cellBtn = NoPicItemButton::make(
        ui::Rect(0, 0, NoPicItemButton::scaled(kTwoNoPicItemCellButtonWidth), NoPicItemButton::scaled(kTwoNoPicItemCellButtonHeight)),
        NoPicItemButton::scaled(kTwoNoPicItemCellTitleLeftInset), kTwoNoPicItemCellTitle);
    addSubview(m_cellBtn);
}
