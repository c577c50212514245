#pragma once

#include "ui/Screen.h"

// The live-room screens are drawn on a 375 × 667 design: N wp scales with the
// screen's width, N hp with its height, and a screen 480 points high or less
// is laid out as if it were 568 high.
namespace livedesign {

constexpr double DesignWidth = 375;
constexpr double DesignHeight = 667;
constexpr double SmallScreenLimit = 480;
constexpr double SmallScreenHeight = 568;

inline double wp(double n)
{
    return n * ui::Screen::bounds().width() / DesignWidth;
}

inline double hp(double n)
{
    const double height = ui::Screen::bounds().height();
    return n * (height <= SmallScreenLimit ? SmallScreenHeight : height) / DesignHeight;
}

} // namespace livedesign
