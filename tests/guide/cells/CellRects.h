/*
 * Gives the cell tests one frame comparison that returns a googletest AssertionResult, so an
 * EXPECT_TRUE around it prints both rectangles when a side is off.
 */
#pragma once

#include "ui/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

// Frames compared to a millionth of a point, with both shown on a miss.
inline ::testing::AssertionResult cellRectNear(const ui::Rect &seen, const ui::Rect &wanted)
{
    // Each difference must be strictly under 1e-6, so a NaN in either rectangle fails.
    const bool ok = std::abs(seen.x() - wanted.x()) < 1e-6 && std::abs(seen.y() - wanted.y()) < 1e-6 &&
                    std::abs(seen.width() - wanted.width()) < 1e-6 && std::abs(seen.height() - wanted.height()) < 1e-6;
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << seen.x() << "," << seen.y() << " " << seen.width() << "x" << seen.height()
                                         << " instead of " << wanted.x() << "," << wanted.y() << " " << wanted.width()
                                         << "x" << wanted.height();
}
