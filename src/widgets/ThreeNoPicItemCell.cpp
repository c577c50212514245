#include "widgets/ThreeNoPicItemCell.h"

#include "widgets/NoPicItemButton.h"

#include "ui/controls/Button.h"

namespace {

constexpr double kButtonWidth = 107;
constexpr double kButtonHeight = 43;
constexpr double kTitleLeftInset = 30;
const QString kTitle = QStringLiteral("第一次");

} // namespace

ThreeNoPicItemCell::ThreeNoPicItemCell(const ui::Rect &frame)
    : ui::View(frame)
{
    m_cellBtn = NoPicItemButton::make(
        ui::Rect(0, 0, NoPicItemButton::scaled(kButtonWidth), NoPicItemButton::scaled(kButtonHeight)),
        NoPicItemButton::scaled(kTitleLeftInset), kTitle);
    addSubview(m_cellBtn);
}
