#pragma once

#include "ui/Screen.h"

// The item views are drawn for a 375-point-wide screen: a design length n is
// n × W / 375 points on a screen W wide, W read afresh each time so a changed
// screen width lays the next view out for itself.
namespace ItemViewScale {

constexpr double DesignWidth = 375;

inline double screenWidth() { return ui::Screen::bounds().width(); }
inline double u(double designLength) { return designLength * screenWidth() / DesignWidth; }

} // namespace ItemViewScale
