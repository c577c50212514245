#include "widgets/NoPicItemButton.h"

#include "core/KXAppEngine.h"
#include "core/kxviewlayout.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kDesignWidth = 375;
constexpr float kCornerRadius = 9;
constexpr double kBorderWidth = 1;
constexpr double kNoPicItemButtonTitleFontSize = 15;
const QString kTitleColorKey = QStringLiteral("T3");

} // namespace

namespace NoPicItemButton {

double scaled(double designPoints)
{
    return ui::Screen::bounds().width() * designPoints / kDesignWidth;
}

ui::Button *make(const ui::Rect &frame, double titleLeftInset, const QString &title)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, frame);
    kxviewlayout::setCornered(button, kCornerRadius);
    button->setBorderWidth(kBorderWidth);
    button->setBorderColor(Qt::red);
    button->setBackgroundColor(Qt::yellow);
    button->titleLabel()->setFont(ui::Font::systemFont(kNoPicItemButtonTitleFontSize));
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    button->setTitleEdgeInsets(ui::EdgeInsets(0, titleLeftInset, 0, 0));
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(KXAppEngine::colorForColorKey(kTitleColorKey), ui::ControlStateNormal);
    return button;
}

} // namespace NoPicItemButton
