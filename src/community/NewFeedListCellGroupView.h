#pragma once

#include "ui/View.h"

// A view that only holds others in the square row (the header, the count bar,
// the gap below the row). While it has no fill, border or shadow of its own it
// skips its own paint: a scrolled row repaints every frame, and each empty
// paint still costs a painter and a clip. Its subviews paint as usual.
class NewFeedListCellGroupView : public ui::View {
public:
    explicit NewFeedListCellGroupView(const ui::Rect &frame);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool paintsNothing() const;
};
