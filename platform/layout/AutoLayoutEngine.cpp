#include "layout/AutoLayoutEngine.h"

#include <QLoggingCategory>

#include <algorithm>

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

std::vector<View *> subtreeOf(View *view)
{
    std::vector<View *> views{view};
    for (std::size_t i = 0; i < views.size(); ++i)
        for (View *subview : views[i]->subviews())
            views.push_back(subview);
    return views;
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
    if (!c || c->m_active || !c->firstItem())
        return; // a constraint whose view is gone has nothing to do
    const std::vector<View *> views = LayoutSystem::viewsFor(*c);
    LayoutSystem *system = views.empty() ? nullptr : systemFor(views);
    if (!system || !system->install(*c)) {
        qCWarning(lcLayout) << "a constraint between views with no common ancestor was not activated";
        return;
    }
    for (View *v : views)
        m_systemOf[v] = system;
    c->m_active = true;
    m_active.emplace(c.get(), Active{c, system});
    noteDirty(system);
    changed(c->firstItem());
}

void AutoLayoutEngine::deactivate(LayoutConstraint &c)
{
    drop(c, nullptr);
}

void AutoLayoutEngine::constantChanged(LayoutConstraint &c, double)
{
    const auto it = m_active.find(&c);
    if (it == m_active.end())
        return;
    it->second.system->constantChanged(c);
    noteDirty(it->second.system);
    if (c.firstItem())
        changed(c.firstItem());
}

void AutoLayoutEngine::priorityChanged(LayoutConstraint &c)
{
    const auto it = m_active.find(&c);
    if (it == m_active.end())
        return;
    it->second.system->priorityChanged(c);
    noteDirty(it->second.system);
    if (c.firstItem())
        changed(c.firstItem());
}

void AutoLayoutEngine::layoutModeChanged(View *view)
{
    if (LayoutSystem *system = systemOf(view)) {
        system->refreshMode(view);
        if (system->needsSolve()) {
            noteDirty(system);
            changed(view);
        }
    }
}

bool AutoLayoutEngine::hasConstraints(View *view)
{
    bool constrained = false;
    for (View *subview : view->subviews()) {
        LayoutSystem *system = systemOf(subview);
        if (!system)
            continue;
        system->refreshMode(subview);
        noteDirty(system);
        constrained = constrained || system->isConstrained(subview);
    }
    // The first view a pass asks about is the root marked by the change, so
    // solving here lets every moved view's superview join the same pass.
    solveIfNeeded(view);
    return constrained;
}

void AutoLayoutEngine::solve(View *view)
{
    solveIfNeeded(view);
    for (View *subview : view->subviews()) {
        LayoutSystem *system = systemOf(subview);
        if (system && system->isConstrained(subview))
            apply(*system, subview);
    }
}

Size AutoLayoutEngine::fittingSize(View *view, const Size &target, float horizontalPriority,
                                   float verticalPriority)
{
    LayoutSystem fitting;
    fitting.setFittingRoot(view, target, horizontalPriority, verticalPriority);
    for (View *v : subtreeOf(view)) {
        for (const LayoutConstraint *c : constraintsThrough(v))
            if (liesInside(*c, view))
                fitting.install(*c);
    }
    fitting.solve();
    // Asking may have solved the live systems too (see hasConstraints);
    // frames of the view's own subviews wait for its layout.
    for (View *subview : view->subviews()) {
        LayoutSystem *system = systemOf(subview);
        if (system && system->isConstrained(subview) &&
            system->solvedFrame(subview) != subview->frame()) {
            view->setNeedsLayout();
            break;
        }
    }
    return fitting.solvedFrame(view).size;
}

void AutoLayoutEngine::frameChanged(View *view)
{
    LayoutSystem *system = systemOf(view);
    if (!system)
        return;
    system->frameChanged(view);
    if (system->needsSolve()) {
        noteDirty(system);
        changed(view);
    }
}

void AutoLayoutEngine::intrinsicContentSizeChanged(View *view)
{
    LayoutSystem *system = systemOf(view);
    if (!system)
        return;
    system->intrinsicContentSizeChanged(view);
    if (system->needsSolve()) {
        noteDirty(system);
        changed(view);
    }
}

void AutoLayoutEngine::viewWillMoveFromSuperview(View *view, View *superview)
{
    // Constraints between the leaving subtree and the rest of the tree stop
    // applying; those inside it travel with it.
    std::vector<const LayoutConstraint *> crossing;
    for (View *v : subtreeOf(view)) {
        for (const LayoutConstraint *c : constraintsThrough(v))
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
    LayoutSystem *system = systemOf(view);
    if (!system)
        return;
    if (system->liesWithin(view)) {
        // A closing screen: its whole system goes at once rather than one
        // constraint at a time, each removal a pass over the tableau.
        discard(system);
        return;
    }
    for (const LayoutConstraint *c : constraintsThrough(view))
        drop(*const_cast<LayoutConstraint *>(c), view);
}

void AutoLayoutEngine::discard(LayoutSystem *system)
{
    std::vector<std::shared_ptr<LayoutConstraint>> held;
    for (const LayoutConstraint *c : system->installedConstraints()) {
        const auto it = m_active.find(c);
        if (it == m_active.end())
            continue;
        held.push_back(it->second.constraint);
        it->second.constraint->m_active = false;
        m_active.erase(it);
    }
    std::erase_if(m_systemOf, [&](const auto &entry) { return entry.second == system; });
    std::erase(m_dirty, system);
    std::erase_if(m_systems, [&](const auto &s) { return s.get() == system; });
}

LayoutSystem *AutoLayoutEngine::systemOf(View *view) const
{
    const auto it = m_systemOf.find(view);
    return it == m_systemOf.end() ? nullptr : it->second;
}

LayoutSystem *AutoLayoutEngine::systemFor(const std::vector<View *> &views)
{
    // The largest system among the views' is kept and the others join it.
    std::vector<LayoutSystem *> found;
    for (View *v : views) {
        LayoutSystem *s = systemOf(v);
        if (s && std::find(found.begin(), found.end(), s) == found.end())
            found.push_back(s);
    }
    if (found.empty()) {
        m_systems.push_back(std::make_unique<LayoutSystem>());
        return m_systems.back().get();
    }
    auto size = [](LayoutSystem *s) { return s->installedConstraints().size(); };
    LayoutSystem *into = *std::max_element(found.begin(), found.end(), [&](auto *a, auto *b) {
        return size(a) < size(b);
    });
    for (LayoutSystem *s : found)
        if (s != into)
            merge(s, into);
    return into;
}

void AutoLayoutEngine::merge(LayoutSystem *from, LayoutSystem *into)
{
    for (const LayoutConstraint *c : from->installedConstraints()) {
        from->uninstall(*c);
        into->install(*c);
        m_active.at(c).system = into;
        for (View *v : LayoutSystem::viewsFor(*c))
            m_systemOf[v] = into;
    }
    std::erase_if(m_systemOf, [&](const auto &entry) { return entry.second == from; });
    std::erase(m_dirty, from);
    std::erase_if(m_systems, [&](const auto &s) { return s.get() == from; });
    noteDirty(into);
}

void AutoLayoutEngine::drop(LayoutConstraint &c, View *dying)
{
    const auto it = m_active.find(&c);
    if (it == m_active.end())
        return;
    LayoutSystem *system = it->second.system;
    std::vector<View *> released;
    system->uninstall(c, &released);
    for (View *v : released) {
        const auto at = m_systemOf.find(v);
        if (at != m_systemOf.end() && at->second == system)
            m_systemOf.erase(at);
    }
    c.m_active = false;
    for (View *item : {c.firstItem(), c.secondItem()}) {
        if (item && (!dying || (item != dying && !item->isDescendantOfView(dying))))
            changed(item);
    }
    if (system->isEmpty()) {
        std::erase(m_dirty, system);
        std::erase_if(m_systems, [&](const auto &s) { return s.get() == system; });
    } else {
        noteDirty(system);
    }
    m_active.erase(it); // may be the last owner: c is gone after this
}

void AutoLayoutEngine::noteDirty(LayoutSystem *system)
{
    if (system->needsSolve() && std::find(m_dirty.begin(), m_dirty.end(), system) == m_dirty.end())
        m_dirty.push_back(system);
}

std::vector<const LayoutConstraint *> AutoLayoutEngine::constraintsThrough(View *view) const
{
    LayoutSystem *system = systemOf(view);
    return system ? system->constraintsThrough(view) : std::vector<const LayoutConstraint *>();
}

void AutoLayoutEngine::changed(View *view)
{
    rootOf(view)->setNeedsLayout();
}

void AutoLayoutEngine::solveIfNeeded(View *view)
{
    while (!m_dirty.empty()) {
        LayoutSystem *system = m_dirty.back();
        m_dirty.pop_back();
        system->solve();
        for (View *moved : system->movedViews()) {
            View *superview = moved->superview();
            if (superview && superview != view)
                superview->setNeedsLayout();
        }
    }
}

void AutoLayoutEngine::apply(LayoutSystem &system, View *view)
{
    const Rect frame = system.solvedFrame(view);
    system.noteApplied(view, frame);
    view->applyLayoutFrame(frame);
}

void AutoLayoutEngine::deactivateAll(const std::vector<const LayoutConstraint *> &constraints)
{
    std::vector<std::shared_ptr<LayoutConstraint>> held;
    for (const LayoutConstraint *c : constraints) {
        const auto it = m_active.find(c);
        if (it != m_active.end())
            held.push_back(it->second.constraint);
    }
    for (const auto &c : held)
        drop(*c, nullptr);
}

} // namespace ui
