#include "core/kxbuttonstyle.h"

#include "core/KXAppEngine.h"
#include "core/kxcolor.h"
#include "core/kximage.h"

#include "ui/controls/Button.h"
#include "ui/controls/ControlSetterHooks.h"
#include "ui/controls/ImageNamed.h"

#include <array>

namespace {

const char kStyleCodeKey[] = "UIButtonStyleCenter.styleCode";

constexpr double kBorderWidth = 0.5;
constexpr double kPictureCap = 2;
const QString kPictureSuffix = QStringLiteral(".png");
const QString kBorderSuffix = QStringLiteral("_border");

const std::array<const char *, 3> kStyleNames = {"BT1", "BT2", "BT3"};
const std::array<const char *, 3> kStateWords = {"normal", "highlighted", "disabled"};
const std::array<ui::ControlStates, 3> kControlStates = {ui::ControlStateNormal, ui::ControlStateHighlighted,
                                                         ui::ControlStateDisabled};

void setStyleCode(ui::Button *button, int code)
{
    button->setAttachedObject(kStyleCodeKey, code);
}

ui::Image backgroundFor(const QString &fill)
{
    if (fill.contains(kPictureSuffix))
        return ui::imageNamed(fill).stretchable(kPictureCap, kPictureCap);
    return kximage::ky_imageWithColor(kxcolor::kx_colorWithHexString(fill));
}

void applyState(ui::Button *button, int code, int state)
{
    if (!button)
        return;
    QString border;
    const QString fill = kxbuttonstyle::colorString(code, &border, state);
    if (!fill.isEmpty())
        button->setBackgroundImage(backgroundFor(fill), kControlStates[size_t(state)]);
    if (!border.isEmpty()) {
        button->setBorderWidth(kBorderWidth);
        button->setBorderColor(kxcolor::kx_colorWithHexString(border));
    }
}

void makeStyled(ui::Button *button, int code)
{
    if (!button)
        return;
    setStyleCode(button, code);
    button->setBackgroundColor(QColor());
    kxbuttonstyle::setDisabledColor(button, code);
    kxbuttonstyle::setHighlightedColor(button, code);
    kxbuttonstyle::setNormalColor(button, code);
}

// The restyling setters, run after the plain ones.
void restyleOnEnabled(ui::Control &control, bool enabled)
{
    auto *button = dynamic_cast<ui::Button *>(&control);
    if (const int code = kxbuttonstyle::styleCode(button)) {
        if (enabled)
            kxbuttonstyle::setNormalColor(button, code);
        else
            kxbuttonstyle::setDisabledColor(button, code);
    }
}

void restyleOnHighlighted(ui::Control &control, bool highlighted)
{
    auto *button = dynamic_cast<ui::Button *>(&control);
    const int code = kxbuttonstyle::styleCode(button);
    if (!code)
        return;
    if (highlighted)
        kxbuttonstyle::setHighlightedColor(button, code);
    else if (button->state() == ui::ControlStateNormal)
        kxbuttonstyle::setNormalColor(button, code);
}

} // namespace

namespace kxbuttonstyle {

void buttonForBt1(ui::Button *button) { makeStyled(button, StyleCodeBT1); }
void buttonForBt2(ui::Button *button) { makeStyled(button, StyleCodeBT2); }
void buttonForBt3(ui::Button *button) { makeStyled(button, StyleCodeBT3); }

int styleCode(const ui::Button *button)
{
    if (!button)
        return 0;
    const std::any *value = button->attachedObject(kStyleCodeKey);
    const int *code = value ? std::any_cast<int>(value) : nullptr;
    return code ? *code : 0;
}

void setNormalColor(ui::Button *button, int code) { applyState(button, code, ColorStateNormal); }
void setHighlightedColor(ui::Button *button, int code) { applyState(button, code, ColorStateHighlighted); }
void setDisabledColor(ui::Button *button, int code) { applyState(button, code, ColorStateDisabled); }

QString colorString(int code, QString *borderColorString, int state)
{
    if (borderColorString)
        *borderColorString = QString();
    const int style = code - StyleCodeBT1;
    if (style < 0 || style >= int(kStyleNames.size()) || state < 0 || state >= int(kStateWords.size()))
        return {};
    const QString key = QLatin1String(kStyleNames[size_t(style)]) + QLatin1Char('_') +
                        QLatin1String(kStateWords[size_t(state)]);
    if (borderColorString)
        *borderColorString = KXAppEngine::stringForColorKey(key + kBorderSuffix);
    return KXAppEngine::stringForColorKey(key);
}

bool swizze()
{
    ui::ControlSetterHooks::setEnabledHook(ui::ControlSetterHooks::hasEnabledHook()
                                               ? ui::ControlSetterHooks::Hook()
                                               : ui::ControlSetterHooks::Hook(&restyleOnEnabled));
    return true;
}

bool swizzeHighlighted()
{
    ui::ControlSetterHooks::setHighlightedHook(ui::ControlSetterHooks::hasHighlightedHook()
                                                   ? ui::ControlSetterHooks::Hook()
                                                   : ui::ControlSetterHooks::Hook(&restyleOnHighlighted));
    return true;
}

} // namespace kxbuttonstyle
