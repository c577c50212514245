#pragma once

// Synthetic input for tests: real Qt mouse, touch and wheel events sent to the
// host window of the view, so they take the same path as a user's (hit
// testing, recognisers, responders). Points are in the view's own coordinates;
// the default is the centre of its bounds. Event timestamps follow the given
// durations (velocities come out as planned) without waiting, except where a
// real timer must fire (long press).

#include "ui/Geometry.h"

#include <optional>

namespace ui {
class View;
}

namespace ui::test {

void tap(View *view, std::optional<Point> where = std::nullopt, int taps = 1);
void longPress(View *view, double seconds = 0.8, std::optional<Point> where = std::nullopt);
// A drag from `from` to `to` in `steps` moves over `seconds`, then lifted.
void pan(View *view, const Point &from, const Point &to, double seconds = 0.3, int steps = 10);

// A finger (the mouse) held across calls.
void press(View *view, const Point &where);
void moveTo(View *view, const Point &where, double afterSeconds = 0.016);
void release(View *view, const Point &where, double afterSeconds = 0.016);

// Two fingers around `center`, their distance going from start to end.
void pinch(View *view, const Point &center, double startDistance, double endDistance, int steps = 8);
// Ctrl+wheel notches over a point (positive zooms in).
void wheelZoom(View *view, const Point &where, int notches);
// A plain wheel turn (angle delta in eighths of a degree, 120 a notch).
void wheel(View *view, const Point &where, const Point &angleDelta);

} // namespace ui::test
