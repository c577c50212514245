#include "ui/controllers/NavigationController.h"

#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controllers/NavigationSlideTransition.h"
#include "ui/controllers/NavigationTransitionContext.h"
#include "ui/controllers/ViewControllerInteractiveTransitioning.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcNavigation, "ui.navigation")

namespace ui {

namespace {

bool contains(const std::vector<ViewController *> &list, const ViewController *c)
{
    return std::find(list.begin(), list.end(), c) != list.end();
}

std::vector<ViewController *> live(const std::vector<QPointer<ViewController>> &list)
{
    std::vector<ViewController *> kept;
    for (const QPointer<ViewController> &c : list)
        if (c)
            kept.push_back(c);
    return kept;
}

Rect barFrame(double width)
{
    return {0, NavigationBar::StatusBarHeight, width, NavigationBar::Height};
}

Rect barHiddenFrame(double width)
{
    return {0, -(NavigationBar::StatusBarHeight + NavigationBar::Height), width, NavigationBar::Height};
}

} // namespace

struct NavigationController::Transition {
    Operation operation = Operation::None;
    QPointer<ViewController> from;
    QPointer<ViewController> to;
    Rect fromInitialFrame;
    std::vector<QPointer<ViewController>> previousStack;
    std::vector<QPointer<ViewController>> added;
    std::vector<QPointer<ViewController>> removed;
    bool animated = false;
    // The nav controller is on screen: the two screens hear appearance calls.
    bool visible = false;
    ViewControllerAnimatedTransitioning *animator = nullptr;
    ViewControllerInteractiveTransitioning *interaction = nullptr;
    std::unique_ptr<NavigationTransitionContext> context;
    std::unique_ptr<ViewControllerAnimatedTransitioning> slide;
};

NavigationController::NavigationController(ViewController *rootViewController)
{
    m_bar = new NavigationBar(barFrame(Screen::bounds().width()));
    m_bar->setAutoresizingMask(FlexibleWidth);
    m_bar->setOwner(this);
    connect(m_bar, &NavigationBar::translucencyChanged, this, &NavigationController::relayoutTopView);
    m_bar->setBackButtonAction([this] { popViewControllerAnimated(true); });
    if (rootViewController)
        NavigationController::pushViewController(rootViewController, false);
}

NavigationController::~NavigationController()
{
    // An animator may still call the running transition's context after we
    // are gone; it is left alive (its report then goes nowhere) rather than
    // freed under the animator.
    if (m_transition)
        (void)m_transition->context.release();
}

ViewController *NavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back();
}

ViewController *NavigationController::visibleViewController() const
{
    ViewController *top = topViewController();
    if (!top)
        return nullptr;
    ViewController *presented = top->presentedViewController();
    return presented ? presented : top;
}

// --- Stack changes -----------------------------------------------------------

bool NavigationController::isValidToPush(ViewController *controller) const
{
    if (!controller)
        return false;
    if (contains(m_stack, controller)) {
        qCWarning(lcNavigation) << "refusing to push" << controller->metaObject()->className()
                                << "which is already in the stack";
        return false;
    }
    if (controller == this || qobject_cast<NavigationController *>(controller) || controller->parentViewController()
        || controller->presentingViewController()) {
        qCWarning(lcNavigation) << "refusing to push" << controller->metaObject()->className()
                                << "which has a place already";
        return false;
    }
    return true;
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    if (m_transition) {
        m_waiting.push_back([this, c = QPointer(controller), animated] {
            if (c)
                NavigationController::pushViewController(c, animated);
        });
        return;
    }
    if (!isValidToPush(controller))
        return;
    std::vector<ViewController *> next = m_stack;
    next.push_back(controller);
    changeStack(std::move(next), animated);
}

ViewController *NavigationController::popViewControllerAnimated(bool animated)
{
    if (m_transition) {
        m_waiting.push_back([this, animated] { NavigationController::popViewControllerAnimated(animated); });
        return nullptr;
    }
    if (m_stack.size() < 2)
        return nullptr;
    ViewController *popped = m_stack.back();
    changeStack({m_stack.begin(), m_stack.end() - 1}, animated);
    return popped;
}

std::vector<ViewController *> NavigationController::popToViewController(ViewController *controller, bool animated)
{
    if (m_transition) {
        m_waiting.push_back([this, c = QPointer(controller), animated] {
            if (c)
                NavigationController::popToViewController(c, animated);
        });
        return {};
    }
    const auto it = std::find(m_stack.begin(), m_stack.end(), controller);
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
    std::vector<ViewController *> popped(it + 1, m_stack.end());
    changeStack({m_stack.begin(), it + 1}, animated);
    return popped;
}

std::vector<ViewController *> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (m_transition) {
        m_waiting.push_back([this, animated] { NavigationController::popToRootViewControllerAnimated(animated); });
        return {};
    }
    if (m_stack.empty())
        return {};
    return popToViewController(m_stack.front(), animated);
}

void NavigationController::setViewControllers(const std::vector<ViewController *> &controllers, bool animated)
{
    std::vector<QPointer<ViewController>> guarded(controllers.begin(), controllers.end());
    whenIdle([this, guarded, animated] {
        std::vector<ViewController *> next;
        for (ViewController *c : live(guarded)) {
            if (contains(next, c))
                continue;
            if (!contains(m_stack, c) && !isValidToPush(c))
                continue;
            next.push_back(c);
        }
        changeStack(std::move(next), animated);
    });
}

void NavigationController::whenIdle(std::function<void()> change)
{
    if (m_transition)
        m_waiting.push_back(std::move(change));
    else
        change();
}

void NavigationController::adopt(const std::vector<ViewController *> &next)
{
    m_stack = next;
    for (size_t i = 0; i < next.size(); ++i)
        insertChild(next[i], i);
    updateBarItems();
}

void NavigationController::changeStack(std::vector<ViewController *> next, bool animated)
{
    Transition t;
    const std::vector<ViewController *> old = m_stack;
    t.previousStack.assign(old.begin(), old.end());
    for (ViewController *c : next)
        if (!contains(old, c)) {
            t.added.push_back(c);
            c->willMoveToParentViewController(this);
        }
    for (ViewController *c : old)
        if (!contains(next, c)) {
            t.removed.push_back(c);
            c->willMoveToParentViewController(nullptr);
        }
    adopt(next);

    t.from = old.empty() ? nullptr : old.back();
    t.to = next.empty() ? nullptr : next.back();
    if (!isViewLoaded() || t.from == t.to) {
        finishContainment(t, true);
        return;
    }
    t.operation = contains(old, t.to) ? Operation::Pop : Operation::Push;
    t.visible = isVisible();
    t.animated = animated && appearance() == Appearance::Appeared && t.from && t.to;
    beginTransition(std::move(t));
}

void NavigationController::beginTransition(Transition transition)
{
    m_lastContext.reset();
    m_lastSlide.reset();
    m_transition = std::make_unique<Transition>(std::move(transition));
    Transition &t = *m_transition;
    ViewController *from = t.from;
    ViewController *to = t.to;
    if (View *fromView = from ? from->viewIfLoaded() : nullptr)
        t.fromInitialFrame = fromView->frame();
    if (to) {
        View *toView = to->view();
        toView->setFrame(contentFrameForViewController(to));
        toView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    }
    if (t.animated && m_delegate) {
        t.animator = m_delegate->navigationControllerAnimationControllerForOperationFromViewControllerToViewController(
            this, t.operation, from, to);
        if (t.animator)
            t.interaction = m_delegate->navigationControllerInteractionControllerForAnimationController(this, t.animator);
    }
    if (t.animated && !t.animator) {
        t.slide = std::make_unique<NavigationSlideTransition>(t.operation);
        t.animator = t.slide.get();
    }
    if (t.visible) {
        if (from)
            from->beginAppearanceTransition(false, t.animated);
        if (to)
            to->beginAppearanceTransition(true, t.animated);
    }
    if (to)
        notifyWillShow(to, t.animated);
    if (!t.animated) {
        swapAtOnce(t);
        transitionDidComplete(true);
        return;
    }
    NavigationTransitionContext::Setup setup;
    setup.container = m_container;
    setup.from = from;
    setup.to = to;
    setup.fromInitialFrame = t.fromInitialFrame;
    setup.toFinalFrame = contentFrameForViewController(to);
    setup.interactive = t.interaction != nullptr;
    t.context = std::make_unique<NavigationTransitionContext>(setup, [guard = QPointer(this)](bool didComplete) {
        if (guard)
            guard->transitionDidComplete(didComplete);
    });
    // Either may complete the transition before returning: `t` is not used after.
    NavigationTransitionContext *context = t.context.get();
    if (t.interaction)
        t.interaction->startInteractiveTransition(context, t.animator);
    else
        t.animator->animateTransition(context);
}

void NavigationController::swapAtOnce(Transition &t)
{
    View *fromView = t.from ? t.from->viewIfLoaded() : nullptr;
    View *toView = t.to ? t.to->viewIfLoaded() : nullptr;
    if (toView && toView->superview() != m_container)
        m_container->addSubview(toView);
    if (fromView && fromView->superview() == m_container)
        fromView->removeFromSuperview();
    // A screen caught half-way by a stack change while we were not on screen.
    if (!t.visible && t.from && t.from->appearance() == Appearance::Disappearing)
        t.from->endAppearanceTransition();
}

void NavigationController::transitionDidComplete(bool didComplete)
{
    if (!m_transition)
        return;
    std::unique_ptr<Transition> t = std::move(m_transition);
    ViewController *from = t->from;
    ViewController *to = t->to;
    View *fromView = from ? from->viewIfLoaded() : nullptr;
    View *toView = to ? to->viewIfLoaded() : nullptr;
    if (didComplete) {
        if (fromView && fromView->superview() == m_container)
            fromView->removeFromSuperview();
        // Ready to come back where it was.
        if (fromView)
            fromView->setFrame(t->fromInitialFrame);
        if (toView && toView->superview() != m_container)
            m_container->addSubview(toView);
        if (t->visible) {
            if (from)
                from->endAppearanceTransition();
            if (to)
                to->endAppearanceTransition();
        }
    } else {
        adopt(live(t->previousStack));
        if (toView && toView->superview() == m_container)
            toView->removeFromSuperview();
        if (toView && to)
            toView->setFrame(contentFrameForViewController(to));
        if (fromView) {
            if (fromView->superview() != m_container)
                m_container->addSubview(fromView);
            fromView->setFrame(t->fromInitialFrame);
        }
        if (t->visible) {
            if (to)
                to->beginAppearanceTransition(false, true);
            if (from)
                from->beginAppearanceTransition(true, true);
            if (to)
                to->endAppearanceTransition();
            if (from)
                from->endAppearanceTransition();
        }
        m_shown = from;
        m_pendingDidShow = nullptr;
    }
    finishContainment(*t, didComplete);
    if (t->animator)
        t->animator->animationEnded(didComplete);
    if (t->interaction && t->context)
        t->interaction->interactiveTransitionDidEnd(t->context.get());
    m_lastContext = std::move(t->context);
    m_lastSlide = std::move(t->slide);
    if (didComplete && to)
        notifyDidShow(to, t->animated);
    runWaiting();
}

void NavigationController::finishContainment(const Transition &t, bool didComplete)
{
    const auto &leaving = didComplete ? t.removed : t.added;
    const auto &staying = didComplete ? t.added : t.removed;
    for (const QPointer<ViewController> &c : leaving) {
        if (!c)
            continue;
        if (!didComplete)
            c->willMoveToParentViewController(nullptr);
        detachChild(c);
        c->didMoveToParentViewController(nullptr);
        releaseWhenUnclaimed(c);
    }
    for (const QPointer<ViewController> &c : staying)
        if (c)
            c->didMoveToParentViewController(this);
}

void NavigationController::runWaiting()
{
    while (!m_transition && !m_waiting.empty()) {
        std::function<void()> change = std::move(m_waiting.front());
        m_waiting.erase(m_waiting.begin());
        change();
    }
}

void NavigationController::notifyWillShow(ViewController *controller, bool animated)
{
    m_shown = controller;
    m_pendingDidShow = controller;
    m_pendingDidShowAnimated = animated;
    if (m_delegate)
        m_delegate->navigationControllerWillShowViewControllerAnimated(this, controller, animated);
}

void NavigationController::notifyDidShow(ViewController *controller, bool animated)
{
    if (m_pendingDidShow == controller)
        m_pendingDidShow = nullptr;
    if (m_delegate)
        m_delegate->navigationControllerDidShowViewControllerAnimated(this, controller, animated);
}

// --- Views -------------------------------------------------------------------------

void NavigationController::loadView()
{
    auto *root = new View(Screen::bounds());
    auto *container = new View(root->bounds());
    container->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    root->addSubview(container);
    m_container = container;
    m_bar->setFrame(barFrame(root->bounds().width()));
    root->addSubview(m_bar);
    setView(root);
}

Rect NavigationController::contentFrameForViewController(const ViewController *controller) const
{
    const Rect b = isViewLoaded() ? viewIfLoaded()->bounds() : Screen::bounds();
    double top = 0;
    if (controller && !m_barHidden) {
        const bool underBar = (controller->edgesForExtendedLayout() & RectEdgeTop)
                              && (m_bar->isTranslucent() || controller->extendedLayoutIncludesOpaqueBars());
        if (!underBar)
            top = barFrame(b.width()).maxY();
    }
    return {0, top, b.width(), std::max(0.0, b.height() - top)};
}

void NavigationController::updateBarItems()
{
    std::vector<NavigationItem *> items;
    for (ViewController *c : m_stack)
        items.push_back(c->navigationItem());
    m_bar->setItems(items);
}

void NavigationController::placeTopView()
{
    ViewController *top = topViewController();
    if (!top || !m_container)
        return;
    View *topView = top->view();
    for (ViewController *c : m_stack)
        if (View *v = c->viewIfLoaded(); c != top && v && v->superview() == m_container)
            v->removeFromSuperview();
    if (topView->superview() != m_container) {
        topView->setFrame(contentFrameForViewController(top));
        topView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        m_container->addSubview(topView);
    }
}

void NavigationController::relayoutTopView()
{
    ViewController *top = topViewController();
    View *topView = top ? top->viewIfLoaded() : nullptr;
    if (!m_transition && topView && topView->superview() == m_container)
        topView->setFrame(contentFrameForViewController(top));
}

bool NavigationController::isNavigationBarHidden() const
{
    return m_barHidden;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (hidden == m_barHidden)
        return;
    m_barHidden = hidden;
    const double width = isViewLoaded() ? viewIfLoaded()->bounds().width() : Screen::bounds().width();
    if (!animated || !isViewLoaded()) {
        m_bar->setHidden(hidden);
        m_bar->setFrame(barFrame(width));
        relayoutTopView();
        return;
    }
    // The bar counts as hidden (or shown) at once and slides meanwhile.
    if (!hidden) {
        m_bar->setFrame(barHiddenFrame(width));
        m_bar->setHidden(false);
    }
    QPointer<NavigationController> self(this);
    Animation::animate(
        BarHideShowDuration,
        [this, hidden, width] {
            m_bar->setFrame(hidden ? barHiddenFrame(width) : barFrame(width));
            relayoutTopView();
        },
        [self, width](bool) {
            if (self && self->m_barHidden) {
                self->m_bar->setHidden(true);
                self->m_bar->setFrame(barFrame(width));
            }
        });
}

// --- Appearance -------------------------------------------------------------------

void NavigationController::forwardAppearanceBegin(bool appearing, bool animated)
{
    if (m_transition)
        return;
    ViewController *top = topViewController();
    if (!top)
        return;
    if (appearing)
        placeTopView();
    top->beginAppearanceTransition(appearing, animated);
    if (appearing && top != m_shown)
        notifyWillShow(top, animated);
}

void NavigationController::forwardAppearanceEnd()
{
    if (m_transition)
        return;
    ViewController *top = topViewController();
    if (!top)
        return;
    top->endAppearanceTransition();
    if (top == m_pendingDidShow && appearance() == Appearance::Appeared)
        notifyDidShow(top, m_pendingDidShowAnimated);
}

} // namespace ui
