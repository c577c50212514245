#include "widgets/TwoNoPicItemCell.h"

#include "widgets/NoPicItemButton.h"

#include "ui/controls/Button.h"

namespace {

constexpr double kButtonWidth = 160;
constexpr double kButtonHeight = 43;
constexpr double kTitleLeftInset = 16;
const QString kTitle = QStringLiteral("1-2 日常呵呵呵呵呵");

} // namespace

TwoNoPicItemCell::TwoNoPicItemCell(const ui::Rect &frame)
    : ui::View(frame)
{
    m_cellBtn = NoPicItemButton::make(
        ui::Rect(0, 0, NoPicItemButton::scaled(kButtonWidth), NoPicItemButton::scaled(kButtonHeight)),
        NoPicItemButton::scaled(kTitleLeftInset), kTitle);
    addSubview(m_cellBtn);
}
