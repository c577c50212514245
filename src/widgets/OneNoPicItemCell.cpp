#include "widgets/OneNoPicItemCell.h"

#include "widgets/NoPicItemButton.h"

#include "ui/controls/Button.h"

namespace {

constexpr double kButtonWidth = 345;
constexpr double kOneNoPicItemCellButtonHeight = 50;
constexpr double kTitleLeftInset = 32;
const QString kTitle = QStringLiteral("哦哦 呵呵呵呵呵");

} // namespace

OneNoPicItemCell::OneNoPicItemCell()
    : ui::View(ui::Rect(0, 0, NoPicItemButton::scaled(kButtonWidth), NoPicItemButton::scaled(kOneNoPicItemCellButtonHeight)))
{
    m_cellBtn = NoPicItemButton::make(
        ui::Rect(0, 0, NoPicItemButton::scaled(kButtonWidth), NoPicItemButton::scaled(kOneNoPicItemCellButtonHeight)),
        NoPicItemButton::scaled(kTitleLeftInset), kTitle);
    addSubview(m_cellBtn);
}
