#pragma once

#include "ui/Geometry.h"

#include <QString>

namespace ui {
class View;
}

class FantasyView;

// What a horizontal pager shows. A page's content view is made once per
// reusable page cell and refilled for every page it shows, so
// setContentView must fill every part of it. Unanswered questions give an
// empty pager (no pages, width 0).
class FantasyViewDataSource {
public:
    virtual ~FantasyViewDataSource() = default;

    virtual double fantasyViewWidthForIndex(FantasyView &fantasyView, int index) { return 0; }
    virtual int numberOfIndexForFantasyView(FantasyView &fantasyView) { return 0; }
    // Fills the page's content view for the index; called every time a page shows.
    virtual void fantasyViewSetContentViewForIndex(FantasyView &fantasyView, ui::View *contentView, int index) {}
    // A new content view for a page cell, given the cell's content area
    // (the pager takes it); null gives a plain empty view.
    virtual ui::View *fantasyViewTargetRectForIndex(FantasyView &fantasyView, const ui::Rect &rect, int index)
    {
        return nullptr;
    }
    // The reuse identifier of the page's cell; a null text gives "fantasyCell".
    virtual QString cellIndentcellIdentifier(FantasyView &fantasyView, int index) { return {}; }
};
