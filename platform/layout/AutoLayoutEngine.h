#pragma once

#include "layout/LayoutConstraint.h"
#include "layout/LayoutSystem.h"
#include "ui/LayoutEngine.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace ui {

// The constraint layout behind the view layer's layout hook: the active
// constraints of all view trees, in one live system per group of views that
// constraints connect, each solved incrementally when a layout pass reaches
// a view with constrained subviews. Groups keep the screens apart: a screen
// kept alive behind another costs the one laid out nothing. A constraint
// between two groups merges them; groups never split, an emptied one goes.
//
// Any change (a constraint activated or moved, a pinned frame or an
// intrinsic size changed) marks the root of the tree involved as needing
// layout, so the next pass starts at the top and the first view it asks
// about solves for the whole tree; a view whose solved frame moved gets its
// superview laid out in the same pass, which applies the frame before that
// superview's own layoutSubviews. Views laid out by frame stay where their
// frames put them; a view leaving its superview takes its constraints to the
// rest of the tree with it.
class AutoLayoutEngine : public LayoutEngine {
public:
    // The one engine, installed as the view layer's on first use unless
    // another engine is installed.
    static AutoLayoutEngine &shared();

    void activate(const std::shared_ptr<LayoutConstraint> &constraint);
    void deactivate(LayoutConstraint &constraint);
    void constantChanged(LayoutConstraint &constraint, double oldConstant);
    void priorityChanged(LayoutConstraint &constraint);
    // A view given to constraints after it was already in the system as a
    // frame view (or back): the builder calls this when it takes a view over.
    void layoutModeChanged(View *view);

    bool hasConstraints(View *view) override;
    void solve(View *view) override;
    Size fittingSize(View *view, const Size &target, float horizontalPriority,
                     float verticalPriority) override;
    void frameChanged(View *view) override;
    void intrinsicContentSizeChanged(View *view) override;
    void viewWillMoveFromSuperview(View *view, View *superview) override;
    void viewDestroyed(View *view) override;

private:
    struct Active {
        std::shared_ptr<LayoutConstraint> constraint;
        LayoutSystem *system;
    };

    AutoLayoutEngine() = default;

    LayoutSystem *systemOf(View *view) const;
    LayoutSystem *systemFor(const std::vector<View *> &views);
    void merge(LayoutSystem *from, LayoutSystem *into);
    void drop(LayoutConstraint &constraint, View *dying);
    void discard(LayoutSystem *system);
    void noteDirty(LayoutSystem *system);
    std::vector<const LayoutConstraint *> constraintsThrough(View *view) const;
    void changed(View *view);
    void solveIfNeeded(View *view);
    void apply(LayoutSystem &system, View *view);
    void deactivateAll(const std::vector<const LayoutConstraint *> &constraints);

    std::vector<std::unique_ptr<LayoutSystem>> m_systems;
    std::unordered_map<View *, LayoutSystem *> m_systemOf;
    std::unordered_map<const LayoutConstraint *, Active> m_active;
    std::vector<LayoutSystem *> m_dirty;
};

} // namespace ui
