#pragma once

#include "ui/scroll/RefreshComponent.h"

namespace ui {

// Pull-to-refresh above the content: pulled past its height while the
// finger is down it is Pulling, released there it begins refreshing, and
// while it refreshes it stays in view (the scroll view's top inset grows by
// its height until endRefreshing()).
class RefreshHeader : public RefreshComponent {
    Q_OBJECT

public:
    static constexpr double DefaultHeight = 54;

    explicit RefreshHeader(Action action = {});

    void setState(State state) override;

protected:
    Rect frameInScrollView() const override;
    void scrollViewContentOffsetDidChange() override;
    void scrollViewPanStateDidChange() override;

private:
    void giveBackInset();
    // Scrolls the content there on the header's own behalf.
    void reveal(const Point &offset);
    void releasedWhilePulling();

    double m_insetAdded = 0;
    // The header is scrolling itself into view (a refresh begun from code).
    bool m_revealing = false;
    quint64 m_revealGeneration = 0;
};

} // namespace ui
