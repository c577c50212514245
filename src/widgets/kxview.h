#pragma once

#include <functional>

namespace ui {
class View;
}

// The load-failed page any view can cover itself with when its first
// request fails: a tap anywhere runs the reload once and takes the page away.
// Found again by its tag, so a view shows at most one.
namespace kxview {

constexpr int LoadFailedViewTag = 98739471;

// Covers the view unless it is covered already; then neither the page nor
// the stored reload changes. A null reload makes a tap only remove the page.
void showLoadFailed(ui::View *view, std::function<void()> reload);
// What a tap on the page does: runs the stored reload once, forgets it and
// removes the page.
void loadFailedAction(ui::View *view);

} // namespace kxview
