#pragma once

#include "ui/scroll/ScrollView.h"

#include <functional>

namespace ui {

// The paging scroll view inside a page view controller: it announces every
// change of its offset, so the pager's owner can follow the swipe.
class PageScrollView : public ScrollView {
    Q_OBJECT

public:
    using ScrollView::ScrollView;

    // Run after every layout (the pager re-places its pages on a new size).
    void setLayoutHook(std::function<void()> hook) { m_layoutHook = std::move(hook); }
    void layoutSubviews() override;

signals:
    void contentOffsetChanged(const ui::Point &offset);

protected:
    void contentOffsetDidChange() override;

private:
    std::function<void()> m_layoutHook;
};

} // namespace ui
