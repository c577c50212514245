#pragma once

#include "ui/Geometry.h"
#include "ui/table/IndexPath.h"

class FantasyView;

namespace ui {
class ScrollView;
}

// What a horizontal pager reports; every message is optional.
class FantasyViewDelegate {
public:
    virtual ~FantasyViewDelegate() = default;

    virtual void scrollViewDidScroll(FantasyView &fantasyView) {}
    // The inner table's own call, passed through unchanged (the velocity in
    // points per millisecond, the target offset movable).
    virtual void scrollViewWillEndDragging(ui::ScrollView &tableView, const ui::Point &velocity,
                                           ui::Point &targetContentOffset)
    {
    }
    // A page was tapped.
    virtual void fantasyViewSelectIndex(FantasyView &fantasyView, int index) {}
    // The current page changed while paging; told before currentIndex changes.
    virtual void fantasyViewScrollToIndex(FantasyView &fantasyView, int index) {}
    // A page is about to appear (row = its index).
    virtual void fantasyViewWillDisplayRowAtIndexPath(FantasyView &fantasyView, const ui::IndexPath &indexPath) {}
    virtual void fantasyViewDidEndDragging(FantasyView &fantasyView, bool willDecelerate) {}
    virtual void fantasyViewDidEndDecelerating(FantasyView &fantasyView) {}
    virtual void fantasyViewWillBeginDragging(FantasyView &fantasyView) {}
    virtual void fantasyViewWillBeginDecelerating(FantasyView &fantasyView) {}
};
