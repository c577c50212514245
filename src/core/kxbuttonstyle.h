#pragma once

#include <QString>

namespace ui {
class Button;
}

// Buttons coloured by a style code: the button keeps the code, and each of
// its states takes its background from the colour table's raw text of the
// style (a hexadecimal colour, or a picture name ending in ".png") and the
// whole button's edge from the style's border text.
namespace kxbuttonstyle {

enum StyleCode : int {
    StyleCodeBT1 = 600,
    StyleCodeBT2 = 601,
    StyleCodeBT3 = 602,
};

// The states colorString() knows.
enum ColorState : int {
    ColorStateNormal = 0,
    ColorStateHighlighted = 1,
    ColorStateDisabled = 2,
};

// Store the code, clear the background colour, then apply the disabled,
// highlighted and normal colours in that order (so the normal border wins).
void buttonForBt1(ui::Button *button);
void buttonForBt2(ui::Button *button);
void buttonForBt3(ui::Button *button);
// The stored code; 0 when the button has none.
int styleCode(const ui::Button *button);

// One state: its background picture from the fill text, and (when there is
// a border text) a 0.5-point border of that colour around the whole button.
void setNormalColor(ui::Button *button, int code);
void setHighlightedColor(ui::Button *button, int code);
void setDisabledColor(ui::Button *button, int code);

// The raw colour texts of the style's key for the state ("BT2_highlighted")
// and, through `borderColorString` when given, of its border key
// ("BT2_highlighted_border"); null for another code or state.
QString colorString(int code, QString *borderColorString, int state);

// Each call exchanges the plain enabled (highlighted) setter with the one
// that also re-applies a style-code button's colours: the second call
// restores the plain setter. Answers true (both setters always exist).
// Installed, a button with a code takes its normal colours when enabled and
// its disabled colours when disabled; its highlighted colours when
// highlighted and, on losing the highlight in exactly the normal state, its
// normal colours.
bool swizze();
bool swizzeHighlighted();

} // namespace kxbuttonstyle
