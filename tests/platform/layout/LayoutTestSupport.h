#pragma once

#include "layout/Constraints.h"
#include "ui/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace layouttest {

// A phone-sized screen view laid out by frame, as a screen's root is; the
// views of a case are added below it.
struct Screen {
    std::unique_ptr<ui::View> root = std::make_unique<ui::View>(ui::Rect(0, 0, 375, 667));

    template <class T = ui::View, class... Args>
    T *addTo(ui::View *parent, Args &&...args)
    {
        auto *view = new T(std::forward<Args>(args)...);
        parent->addSubview(view);
        return view;
    }
    template <class T = ui::View, class... Args>
    T *add(Args &&...args)
    {
        return addTo<T>(root.get(), std::forward<Args>(args)...);
    }
    void layout() { root->layoutIfNeeded(); }
};

inline ::testing::AssertionResult sameRect(const ui::Rect &actual, const ui::Rect &expected,
                                           double tolerance = 1e-6)
{
    const double d[4] = {actual.x() - expected.x(), actual.y() - expected.y(),
                         actual.width() - expected.width(), actual.height() - expected.height()};
    for (double v : d) {
        if (v > tolerance || v < -tolerance)
            return ::testing::AssertionFailure() << actual << " is not " << expected;
    }
    return ::testing::AssertionSuccess();
}

} // namespace layouttest
