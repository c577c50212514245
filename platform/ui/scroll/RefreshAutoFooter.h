#pragma once

#include "ui/scroll/RefreshFooter.h"

namespace ui {

// A footer that begins refreshing by itself when the end of the content
// scrolls into view (or, on content shorter than the view, when a drag
// upwards is released). While shown it adds its height to the scroll view's
// bottom inset, so it can be scrolled into view; hidden, it gives it back
// and starts nothing.
class RefreshAutoFooter : public RefreshFooter {
    Q_OBJECT

public:
    explicit RefreshAutoFooter(Action action = {});
    ~RefreshAutoFooter() override;

    bool automaticallyRefresh() const { return m_automaticallyRefresh; }
    void setAutomaticallyRefresh(bool on) { m_automaticallyRefresh = on; }
    // How much of the footer must be in view to begin: 1 (the default) when
    // all of it, 0 as soon as its top edge shows.
    double triggerAutomaticallyRefreshPercent() const { return m_triggerPercent; }
    void setTriggerAutomaticallyRefreshPercent(double percent) { m_triggerPercent = percent; }

    void setState(State state) override;

protected:
    void scrollViewContentOffsetDidChange() override;
    void scrollViewContentSizeDidChange() override;
    void scrollViewPanStateDidChange() override;
    void hiddenStateDidChange() override;
    void scrollViewDidChange(ScrollView *previous) override;

private:
    void syncInset(ScrollView *scrollView, bool wanted);

    bool m_automaticallyRefresh = true;
    double m_triggerPercent = 1;
    double m_insetAdded = 0;
};

} // namespace ui
