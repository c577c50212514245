#pragma once

#include "ui/scroll/ScrollViewDelegate.h"

#include <cstdint>

class KXScrollSegment;

namespace ui {
class View;
}

// How a segment view is shown.
enum KXScrollSegmentItemState : qint32 {
    KXScrollSegmentItemStateNormal = 1,
    KXScrollSegmentItemStateSelected = 2,
};

// What a scrolling segment bar asks its delegate, which is also the bar's
// scroll view delegate. Each default is what the bar takes from a delegate
// that does not answer: no segments, no view, 45 points, nothing reported.
class KXScrollSegmentDelegate : public ui::ScrollViewDelegate {
public:
    static constexpr double DefaultSegmentWidth = 45;

    virtual quint64 numberOfSegmentInKXScrollSegment(KXScrollSegment &) { return 0; }
    virtual ui::View *scrollSegmentViewAtIndex(KXScrollSegment &, quint64) { return nullptr; }
    virtual double scrollSegmentWidthAtIndex(KXScrollSegment &, quint64) { return DefaultSegmentWidth; }
    virtual void scrollSegmentDidSelectedIndex(KXScrollSegment &, quint64) {}
    virtual void scrollSegmentItemViewChangeToStates(KXScrollSegment &, ui::View *, KXScrollSegmentItemState) {}
};
