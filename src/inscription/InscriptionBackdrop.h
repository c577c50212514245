#pragma once

#include "ui/Geometry.h"

#include <functional>

namespace ui {
class GestureRecognizer;
class GestureRecognizerDelegate;
class Touch;
class View;
class Window;
}

// The full-window view the picker and the detail pop-up float on, over every
// screen of the application delegate's window: tag 1, a tap on the bare
// backdrop closes the panel, the panel sized and centred `below` points
// under the middle.
namespace InscriptionBackdrop {

inline constexpr int Tag = 1;

// The application delegate's window; null before there is one.
ui::Window *window();
// Makes the backdrop, puts the panel on it and the backdrop on the window,
// laid out; returns the backdrop. The delegate decides which touches reach
// the closing tap (see receivesTouch).
ui::View *show(ui::Window *window, ui::View *panel, ui::GestureRecognizerDelegate *delegate,
               std::function<void()> close, const ui::Size &size, double below);
// Only touches on the backdrop itself, not on a view that merely shares its
// tag (the first level tab carries tag 1 as well).
bool receivesTouch(const ui::GestureRecognizer &recognizer, const ui::Touch &touch);

} // namespace InscriptionBackdrop
