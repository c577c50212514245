#include "core/kxconfig.h"

#include "core/KXAppEngine.h"
#include "core/kximage.h"

#include "foundation/Log.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/text/Label.h"

#include <array>

namespace {

// Attached-value keys: the addresses of these texts.
const char kConfigBackground[] = "__configBackground__";
const char kConfigText[] = "__configText__";
const char kConfigStyle[] = "__configStyle__";
const char kConfigNText[] = "__configNText__";
const char kConfigHText[] = "__configHText__";
const char kConfigSText[] = "__configSText__";
const char kConfigDText[] = "__configDText__";

constexpr double kStoredStyleCorner = 2;
constexpr double kStyleBorderWidth = 0.5;
const QString kConfigBorderSuffix = QStringLiteral("_border");
const QString kUnknownStyle = QStringLiteral("不存在该按钮样式配置：%1");

struct StyleState {
    const char *word;
    ui::ControlStates state;
};
const std::array<StyleState, 4> kAllStates = {{
    {"normal", ui::ControlStateNormal},
    {"highlighted", ui::ControlStateHighlighted},
    {"selected", ui::ControlStateSelected},
    {"disabled", ui::ControlStateDisabled},
}};
const QStringList kFourStateStyles = {"BT1", "BT2", "BT3", "S-BT4", "S-BT5"};
const QString kTwoStateStyle = QStringLiteral("BT4");

void store(ui::View *view, const char *key, const QString &value)
{
    if (!view)
        return;
    // Views bound again and again are given the key they hold: kept in
    // place rather than made anew.
    if (std::any *held = view->attachedObject(key))
        if (auto *text = std::any_cast<QString>(held)) {
            if (*text != value)
                *text = value;
            return;
        }
    view->setAttachedObject(key, value);
}

QString stored(const ui::View *view, const char *key)
{
    if (!view)
        return {};
    const std::any *value = view->attachedObject(key);
    const QString *text = value ? std::any_cast<QString>(value) : nullptr;
    return text ? *text : QString();
}

void setTitleKey(ui::Button *button, const char *key, const QString &colorKey, ui::ControlStates state)
{
    if (!button)
        return;
    store(button, key, colorKey);
    button->setTitleColor(KXAppEngine::colorForColorKey(colorKey), state);
}

void setStateImage(ui::Button *button, const QString &style, const StyleState &state, double corner)
{
    const QString fill = style + QLatin1Char('_') + QLatin1String(state.word);
    button->setBackgroundImage(kxconfig::imageWithFill(fill, fill + kConfigBorderSuffix, corner), state.state);
}

} // namespace

namespace kxconfig {

void setConfigBackground(ui::View *view, const QString &colorKey)
{
    if (auto *receiver = dynamic_cast<ConfigBackgroundReceiver *>(view))
        receiver->setConfigBackground(colorKey);
    else
        applyConfigBackground(view, colorKey);
}

void applyConfigBackground(ui::View *view, const QString &colorKey)
{
    if (!view)
        return;
    store(view, kConfigBackground, colorKey);
    view->setBackgroundColor(KXAppEngine::colorForColorKey(colorKey));
}

QString configBackground(const ui::View *view)
{
    return stored(view, kConfigBackground);
}

void setConfigText(ui::Label *label, const QString &colorKey)
{
    if (!label)
        return;
    store(label, kConfigText, colorKey);
    label->setTextColor(KXAppEngine::colorForColorKey(colorKey));
}

QString configText(const ui::Label *label)
{
    return stored(label, kConfigText);
}

void setConfigText(ui::TextField *field, const QString &colorKey)
{
    if (!field)
        return;
    store(field, kConfigText, colorKey);
    field->setTextColor(KXAppEngine::colorForColorKey(colorKey));
}

QString configText(const ui::TextField *field)
{
    return stored(field, kConfigText);
}

void setConfigStyle(ui::Button *button, const QString &style)
{
    if (!button)
        return;
    store(button, kConfigStyle, style);
    setConfigStyle(button, style, kStoredStyleCorner);
}

QString configStyle(const ui::Button *button)
{
    return stored(button, kConfigStyle);
}

void setConfigStyle(ui::Button *button, const QString &style, double cornerRadius)
{
    if (!button)
        return;
    button->setBackgroundColor(QColor());
    if (kFourStateStyles.contains(style)) {
        for (const StyleState &state : kAllStates)
            setStateImage(button, style, state, cornerRadius);
    } else if (style == kTwoStateStyle) {
        setStateImage(button, style, kAllStates[0], cornerRadius);
        setStateImage(button, style, kAllStates[2], cornerRadius);
    } else {
        fnd::log::error(kUnknownStyle.arg(style));
    }
}

ui::Image imageWithFill(const QString &fillKey, const QString &borderKey, double cornerRadius)
{
    const QColor border = KXAppEngine::colorForColorKey(borderKey);
    return kximage::imageWithCornerRadius(cornerRadius, border.isValid() ? kStyleBorderWidth : 0, border,
                                          KXAppEngine::colorForColorKey(fillKey));
}

void setConfigNText(ui::Button *button, const QString &colorKey)
{
    setTitleKey(button, kConfigNText, colorKey, ui::ControlStateNormal);
}

QString configNText(const ui::Button *button)
{
    return stored(button, kConfigNText);
}

void setConfigHText(ui::Button *button, const QString &colorKey)
{
    setTitleKey(button, kConfigHText, colorKey, ui::ControlStateHighlighted);
}

QString configHText(const ui::Button *button)
{
    return stored(button, kConfigHText);
}

void setConfigSText(ui::Button *button, const QString &colorKey)
{
    setTitleKey(button, kConfigSText, colorKey, ui::ControlStateSelected);
}

QString configSText(const ui::Button *button)
{
    return stored(button, kConfigSText);
}

void setConfigDText(ui::Button *button, const QString &colorKey)
{
    setTitleKey(button, kConfigDText, colorKey, ui::ControlStateDisabled);
}

QString configDText(const ui::Button *button)
{
    return stored(button, kConfigDText);
}

} // namespace kxconfig
