#pragma once

#include <functional>

class QObject;

namespace ui {

// Places an overlay again whenever the keyboard's frame is about to change,
// animated along with the keyboard (its duration and curve), so the overlay
// keeps to what the keyboard leaves free. The observer stops it by removing
// itself for Keyboard::WillChangeFrameNotification.
void followKeyboard(QObject *observer, std::function<void()> place);

} // namespace ui
