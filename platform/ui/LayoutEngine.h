#pragma once

#include "ui/Geometry.h"

namespace ui {

class View;

// Constraint priorities run from 1 to 1000; these are the usual levels.
namespace LayoutPriority {
constexpr float Required = 1000;
constexpr float DefaultHigh = 750;
constexpr float DefaultLow = 250;
constexpr float FittingSizeLevel = 50;
} // namespace LayoutPriority

enum class LayoutAxis { Horizontal, Vertical };

// The hook through which a constraint layout plugs into the view layer. One
// engine serves every view (View::setLayoutEngine); views call it at these
// points and otherwise know nothing of constraints. The engine keeps its
// per-view data in the view's attached-object slot.
//
// The layout pass, for each view that needs layout, top-down:
//   1. before the pass, updateConstraints() runs on every view that asked
//      for it (setNeedsUpdateConstraints), subviews before their superview;
//   2. solve(view) when hasConstraints(view): the engine solves with the
//      view's current size and gives the view's constrained subviews their
//      frames through View::applyLayoutFrame;
//   3. the view's layoutSubviews() (frame code may adjust on top);
//   4. the same for the subviews that need layout.
// Builders that change constraints call setNeedsLayout() on the superview of
// the views involved (and setNeedsUpdateConstraints() where they want step 1).
class LayoutEngine {
public:
    virtual ~LayoutEngine() = default;

    // Whether the engine has work in step 2 for this view. Asked for every
    // view in every pass, so it must be cheap.
    virtual bool hasConstraints(View *view) = 0;
    // Step 2 above.
    virtual void solve(View *view) = 0;
    // The smallest size satisfying the constraints inside `view`, as close to
    // `target` as the priorities (1..1000) allow; for cell heights.
    virtual Size fittingSize(View *view, const Size &target, float horizontalPriority, float verticalPriority) = 0;

    // Notifications. A frame set from code (not through applyLayoutFrame);
    // the intrinsic size or the hugging/compression priorities changed; the
    // view is leaving its superview (constraints to views outside its subtree
    // stop applying); the view is being destroyed (forget it).
    virtual void frameChanged(View *view) {}
    virtual void intrinsicContentSizeChanged(View *view) {}
    virtual void viewWillMoveFromSuperview(View *view, View *superview) {}
    virtual void viewDestroyed(View *view) {}
};

} // namespace ui
