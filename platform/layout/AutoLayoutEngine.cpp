#include "layout/AutoLayoutEngine.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLayout)

namespace ui {

namespace {

View *rootOf(View *view)
{
    while (view->superview())
        view = view->superview();
    return view;
}

bool isInside(const View *view, const View *subtree)
{
    return view && view->isDescendantOfView(subtree);
}

// The second view a constraint is written against: a position with none is
// measured from the first view's superview.
View *effectiveSecond(const LayoutConstraint &c)
{
    if (c.secondItem() || isSizeAttribute(c.firstAttribute()) || !c.firstItem())
        return c.secondItem();
    return c.firstItem()->superview();
}

bool liesInside(const LayoutConstraint &c, const View *subtree)
{
    View *second = effectiveSecond(c);
    return isInside(c.firstItem(), subtree) && (!second || isInside(second, subtree));
}

void collectInside(View *view, const View *subtree, const LayoutSystem &system,
                   std::vector<const LayoutConstraint *> &out)
{
    if (system.contains(view)) {
        for (const LayoutConstraint *c : system.constraintsThrough(view))
            if (liesInside(*c, subtree))
                out.push_back(c);
    }
    for (View *subview : view->subviews())
        collectInside(subview, subtree, system, out);
}

} // namespace

AutoLayoutEngine &AutoLayoutEngine::shared()
{
    // Never destroyed: views are deleted as late as the application's exit
    // and each tells the engine.
    static AutoLayoutEngine *engine = new AutoLayoutEngine;
    if (!View::layoutEngine()) {
        View::setLayoutEngine(engine);
    } else if (View::layoutEngine() != engine) {
        static bool warned = false;
        if (!warned)
            qCWarning(lcLayout) << "another layout engine is installed; constraints will not apply";
        warned = true;
    }
    return *engine;
}

void AutoLayoutEngine::activate(const std::shared_ptr<LayoutConstraint> &c)
{
    if (!c || c->m_active)
        return;
    if (!m_live.install(*c)) {
        qCWarning(lcLayout) << "a constraint between views with no common ancestor was not activated";
        return;
    }
    c->m_active = true;
    m_active.emplace(c.get(), c);
    changed(c->firstItem());
}

void AutoLayoutEngine::deactivate(LayoutConstraint &c)
{
    if (!c.m_active)
        return;
    m_live.uninstall(c);
    c.m_active = false;
    if (c.firstItem())
        changed(c.firstItem());
    else if (c.secondItem())
        changed(c.secondItem());
    m_active.erase(&c); // may be the last owner: c is gone after this
}

void AutoLayoutEngine::constantChanged(LayoutConstraint &c, double)
{
    m_live.constantChanged(c);
    if (c.firstItem())
        changed(c.firstItem());
}

void AutoLayoutEngine::priorityChanged(LayoutConstraint &c)
{
    m_live.priorityChanged(c);
    if (c.firstItem())
        changed(c.firstItem());
}

void AutoLayoutEngine::layoutModeChanged(View *view)
{
    m_live.refreshMode(view);
    if (m_live.needsSolve())
        changed(view);
}

bool AutoLayoutEngine::hasConstraints(View *view)
{
    bool constrained = false;
    for (View *subview : view->subviews()) {
        if (!m_live.contains(subview))
            continue;
        m_live.refreshMode(subview);
        constrained = constrained || m_live.isConstrained(subview);
    }
    // The first view a pass asks about is the root marked by the change, so
    // solving here lets every moved view's superview join the same pass.
    solveIfNeeded(view);
    return constrained;
}

void AutoLayoutEngine::solve(View *view)
{
    solveIfNeeded(view);
    for (View *subview : view->subviews())
        if (m_live.isConstrained(subview))
            apply(subview);
}

Size AutoLayoutEngine::fittingSize(View *view, const Size &target, float horizontalPriority,
                                   float verticalPriority)
{
    std::vector<const LayoutConstraint *> inside;
    collectInside(view, view, m_live, inside);
    LayoutSystem fitting;
    fitting.setFittingRoot(view, target, horizontalPriority, verticalPriority);
    for (const LayoutConstraint *c : inside)
        fitting.install(*c);
    fitting.solve();
    // Solving for the question may have solved the live system too (see
    // hasConstraints); frames of the view's own subviews wait for its layout.
    for (View *subview : view->subviews()) {
        if (m_live.isConstrained(subview) &&
            m_live.solvedFrame(subview) != subview->frame()) {
            view->setNeedsLayout();
            break;
        }
    }
    return fitting.solvedFrame(view).size;
}

void AutoLayoutEngine::frameChanged(View *view)
{
    m_live.frameChanged(view);
    if (m_live.needsSolve())
        changed(view);
}

void AutoLayoutEngine::intrinsicContentSizeChanged(View *view)
{
    m_live.intrinsicContentSizeChanged(view);
    if (m_live.needsSolve())
        changed(view);
}

void AutoLayoutEngine::viewWillMoveFromSuperview(View *view, View *superview)
{
    // Constraints between the leaving subtree and the rest of the tree stop
    // applying; those inside it travel with it.
    std::vector<const LayoutConstraint *> crossing;
    std::vector<View *> stack{view};
    while (!stack.empty()) {
        View *v = stack.back();
        stack.pop_back();
        for (View *subview : v->subviews())
            stack.push_back(subview);
        if (!m_live.contains(v))
            continue;
        for (const LayoutConstraint *c : m_live.constraintsThrough(v))
            if (!liesInside(*c, view))
                crossing.push_back(c);
    }
    deactivateAll(crossing);
    if (superview)
        changed(superview);
}

void AutoLayoutEngine::viewDestroyed(View *view)
{
    // The view is half destroyed: nothing of it is called, only its
    // constraints go (a constraint's own pointer to it is cleared by Qt).
    for (const LayoutConstraint *c : m_live.constraintsThrough(view)) {
        auto *constraint = const_cast<LayoutConstraint *>(c);
        if (!constraint->m_active)
            continue;
        m_live.uninstall(*constraint);
        constraint->m_active = false;
        for (View *item : {constraint->firstItem(), constraint->secondItem()})
            if (item && item != view && !item->isDescendantOfView(view))
                changed(item);
        m_active.erase(constraint);
    }
}

void AutoLayoutEngine::changed(View *view)
{
    rootOf(view)->setNeedsLayout();
}

void AutoLayoutEngine::solveIfNeeded(View *view)
{
    if (!m_live.needsSolve())
        return;
    m_live.solve();
    for (View *moved : m_live.movedViews()) {
        View *superview = moved->superview();
        if (superview && superview != view)
            superview->setNeedsLayout();
    }
}

void AutoLayoutEngine::apply(View *view)
{
    const Rect frame = m_live.solvedFrame(view);
    m_live.noteApplied(view, frame);
    view->applyLayoutFrame(frame);
}

void AutoLayoutEngine::deactivateAll(const std::vector<const LayoutConstraint *> &constraints)
{
    std::vector<std::shared_ptr<LayoutConstraint>> held;
    for (const LayoutConstraint *c : constraints) {
        const auto it = m_active.find(c);
        if (it != m_active.end())
            held.push_back(it->second);
    }
    for (const auto &c : held)
        deactivate(*c);
}

} // namespace ui
