#pragma once

#include "ui/controls/Image.h"

#include <QString>

namespace ui {
class Button;
class Label;
class TextField;
class View;
}

// Views keep colour keys, never colours: each setter stores the key on the
// view and applies the key's colour from the current colour table at once;
// a themed view's viewSwitchTheme() applies its stored keys again after a
// theme switch. A key the table lacks gives no colour (a clear background,
// the label's default text colour, the state's default title colour).
namespace kxconfig {

// ---- views -------------------------------------------------------------------------
// A view that does more with its background key (a line drawn in the key's
// colour rather than filled with it) adopts this; setConfigBackground()
// then hands it the key, and it calls applyConfigBackground() for the rest.
class ConfigBackgroundReceiver {
public:
    virtual ~ConfigBackgroundReceiver() = default;
    virtual void setConfigBackground(const QString &colorKey) = 0;
};

void setConfigBackground(ui::View *view, const QString &colorKey);
// Stores the key and sets the background colour: what every view does.
void applyConfigBackground(ui::View *view, const QString &colorKey);
QString configBackground(const ui::View *view);

// ---- labels and text fields: the text colour ------------------------------------------
void setConfigText(ui::Label *label, const QString &colorKey);
QString configText(const ui::Label *label);
void setConfigText(ui::TextField *field, const QString &colorKey);
QString configText(const ui::TextField *field);

// ---- buttons ----------------------------------------------------------------------------
// Button styles: "BT1", "BT2", "BT3", "S-BT4" and "S-BT5" give background
// pictures for the normal, highlighted, selected and disabled states; "BT4"
// only normal and selected. Each picture is a rounded rectangle filled with
// "<style>_<state>" and, where "<style>_<state>_border" has a colour, edged
// with it. Any other style sets nothing and logs "不存在该按钮样式配置：<style>".
// Stores the style and applies it with corner radius 2.
void setConfigStyle(ui::Button *button, const QString &style);
QString configStyle(const ui::Button *button);
// Applies a style without storing it.
void setConfigStyle(ui::Button *button, const QString &style, double cornerRadius);
// The stretchable rounded picture of the two keys' colours; a border of 0.5
// when the border key has a colour, else none.
ui::Image imageWithFill(const QString &fillKey, const QString &borderKey, double cornerRadius);

// Title colours per state.
void setConfigNText(ui::Button *button, const QString &colorKey);
QString configNText(const ui::Button *button);
void setConfigHText(ui::Button *button, const QString &colorKey);
QString configHText(const ui::Button *button);
void setConfigSText(ui::Button *button, const QString &colorKey);
QString configSText(const ui::Button *button);
void setConfigDText(ui::Button *button, const QString &colorKey);
QString configDText(const ui::Button *button);

} // namespace kxconfig
