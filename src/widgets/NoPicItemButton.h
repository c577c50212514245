#pragma once

#include "ui/Geometry.h"

#include <QString>

namespace ui {
class Button;
}

// The bordered button the sample option tiles share: rounded, red edge,
// yellow fill, a left-aligned title in "T3" inset from the left.
namespace NoPicItemButton {

ui::Button *make(const ui::Rect &frame, double titleLeftInset, const QString &title);

// Design sizes are shares of a 375-point-wide screen.
double scaled(double designPoints);

} // namespace NoPicItemButton
