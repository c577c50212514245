#pragma once

#include <Qt>

namespace ui {

// What the phone's keyboard would show for an input. Informative here (the
// desktop keyboard is the keyboard), except that the keyboard type becomes
// the editor's input-method hints.
enum class ReturnKeyType {
    Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall, Continue,
};

enum class KeyboardType {
    Default, AsciiCapable, NumbersAndPunctuation, Url, NumberPad, PhonePad, NamePhonePad, EmailAddress,
    DecimalPad, Twitter, WebSearch,
};

Qt::InputMethodHints inputMethodHintsFor(KeyboardType type);

} // namespace ui
