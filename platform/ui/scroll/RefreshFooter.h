#pragma once

#include "ui/scroll/RefreshComponent.h"

namespace ui {

// Load-more below the content: it sits right after the content's end and
// refreshes to load the next page. NoMoreData is the state of a list that
// has nothing more to load (it no longer starts by itself).
class RefreshFooter : public RefreshComponent {
    Q_OBJECT

public:
    static constexpr double DefaultHeight = 44;

    explicit RefreshFooter(Action action = {});

    void endRefreshingWithNoMoreData();
    // Back to Idle from NoMoreData (other states are left alone).
    void resetNoMoreData();

protected:
    Rect frameInScrollView() const override;
    void scrollViewContentSizeDidChange() override;
};

} // namespace ui
