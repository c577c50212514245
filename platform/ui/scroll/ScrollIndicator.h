#pragma once

// Internal: the thin bar a scroll view shows along an edge while it moves,
// its length and position telling how much of the content is in view.

#include "ui/View.h"

namespace ui {

class ScrollIndicator : public View {
    Q_OBJECT

public:
    enum class Axis { Vertical, Horizontal };

    explicit ScrollIndicator(Axis axis);

    Axis axis() const { return m_axis; }

    // Bar thickness and the gap to the edge, in points.
    static constexpr double Thickness = 2.5;
    static constexpr double EdgeGap = 3;
    static constexpr double MinimumLength = 7;

    // The bar's frame in the scroll view's content coordinates: `visible` is
    // the visible rect, `track` the part of it the bar runs along,
    // `contentStart`/`contentLength` the scrollable extent on this axis and
    // `offset` the position on it.
    static Rect barFrame(Axis axis, const Rect &track, double contentStart, double contentLength, double viewLength,
                         double offset);

protected:
    void drawRect(QPainter &painter, const Rect &rect) override;

private:
    Axis m_axis;
};

} // namespace ui
