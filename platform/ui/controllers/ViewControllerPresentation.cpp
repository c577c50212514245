#include "ui/controllers/ViewControllerPresentation.h"

#include "ui/Animation.h"
#include "ui/View.h"
#include "ui/Window.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPresentation, "ui.presentation")

namespace ui {

namespace {

AnimationOptions slideOptions()
{
    AnimationOptions options;
    options.curve = AnimationCurve::EaseOut;
    return options;
}

Rect belowWindow(const Rect &bounds)
{
    return {bounds.x(), bounds.y() + bounds.height(), bounds.width(), bounds.height()};
}

} // namespace

bool ViewControllerPresentation::isOnScreen(const ViewController *controller)
{
    const View *view = controller ? controller->viewIfLoaded() : nullptr;
    const Window *window = view ? view->window() : nullptr;
    return window && !window->isHidden();
}

std::vector<ViewController *> ViewControllerPresentation::chainFrom(ViewController *presented)
{
    std::vector<ViewController *> chain;
    for (ViewController *c = presented; c; c = c->m_presented)
        chain.push_back(c);
    return chain;
}

void ViewControllerPresentation::present(ViewController *caller, ViewController *controller, bool animated,
                                         ViewController::Completion completion)
{
    ViewController *presenter = caller->familyRoot();
    if (!controller || controller == presenter || controller->m_parent || controller->m_presenting) {
        qCWarning(lcPresentation) << "refusing to present a controller that is already placed";
        return;
    }
    ViewController *current = presenter->m_presented;
    if (current || !presenter->m_waitingForPresentation.empty()) {
        if (current && !current->m_beingDismissed && presenter->m_waitingForPresentation.empty()) {
            qCWarning(lcPresentation) << presenter->metaObject()->className() << "already presents"
                                      << current->metaObject()->className();
            return;
        }
        // Held by the presenter until its turn comes.
        controller->setParent(presenter);
        presenter->m_waitingForPresentation.push_back(
            [p = QPointer(presenter), c = QPointer(controller), animated, completion] {
                if (p && c) {
                    c->setParent(nullptr);
                    present(p, c, animated, completion);
                }
            });
        return;
    }
    View *presenterView = presenter->viewIfLoaded();
    Window *window = presenterView ? presenterView->window() : nullptr;
    if (!window) {
        qCWarning(lcPresentation) << "refusing to present from" << presenter->metaObject()->className()
                                  << "whose view is not in a window";
        return;
    }

    controller->setParent(presenter);
    controller->m_presenting = presenter;
    presenter->m_presented = controller;
    controller->m_beingPresented = true;

    const Rect bounds = window->bounds();
    View *view = controller->view();
    view->setFrame(animated ? belowWindow(bounds) : bounds);
    view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    if (presenterView->superview() == window)
        window->insertSubviewAboveSubview(view, presenterView);
    else
        window->addSubview(view);

    const bool covers = controller->m_presentationStyle == ModalPresentationStyle::FullScreen;
    if (isOnScreen(presenter)) {
        if (covers)
            presenter->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    if (!animated) {
        finishPresenting(presenter, controller, covers, std::move(completion));
        return;
    }
    Animation::animate(
        ViewController::PresentationDuration, 0, slideOptions(), [view, bounds] { view->setFrame(bounds); },
        [p = QPointer(presenter), c = QPointer(controller), covers, completion](bool) {
            if (p && c)
                finishPresenting(p, c, covers, completion);
        });
}

void ViewControllerPresentation::finishPresenting(ViewController *presenter, ViewController *presented,
                                                  bool covers, ViewController::Completion completion)
{
    // A covered presenter's view leaves the window until the dismissal.
    View *presenterView = presenter->viewIfLoaded();
    View *presentedView = presented->viewIfLoaded();
    Window *window = presentedView ? presentedView->window() : nullptr;
    if (covers && presenterView && window && presenterView->superview() == window)
        presenterView->removeFromSuperview();
    if (covers)
        presenter->endAppearanceTransition();
    presented->endAppearanceTransition();
    presented->m_beingPresented = false;
    QPointer<ViewController> guard(presenter);
    if (completion)
        completion();
    if (guard)
        runWaiting(guard);
}

void ViewControllerPresentation::dismiss(ViewController *caller, bool animated, ViewController::Completion completion)
{
    ViewController *root = caller->familyRoot();
    ViewController *presenter = root->m_presented ? root : caller->presentingViewController();
    ViewController *presented = presenter ? presenter->m_presented.data() : nullptr;
    if (!presented) {
        if (completion)
            completion();
        return;
    }
    if (presented->m_beingPresented || presented->m_beingDismissed || !presenter->m_waitingForPresentation.empty()) {
        presenter->m_waitingForPresentation.push_back([p = QPointer(presenter), animated, completion] {
            if (p)
                dismiss(p, animated, completion);
            else if (completion)
                completion();
        });
        return;
    }

    const std::vector<ViewController *> chain = chainFrom(presented);
    std::vector<QPointer<ViewController>> guarded(chain.begin(), chain.end());
    for (ViewController *c : chain)
        c->m_beingDismissed = true;

    // Covered members of the chain are off the window: the window is the
    // top one's, and the presenter goes back under the lowest one still on it.
    Window *window = nullptr;
    for (ViewController *c : chain)
        if (View *v = c->viewIfLoaded(); v && v->window())
            window = v->window();
    View *lowest = nullptr;
    for (ViewController *c : chain)
        if (View *v = c->viewIfLoaded(); !lowest && v && v->superview() == window)
            lowest = v;
    View *presenterView = presenter->viewIfLoaded();
    if (window && lowest && presenterView && !presenterView->superview()) {
        presenterView->setFrame(window->bounds());
        window->insertSubviewBelowSubview(presenterView, lowest);
    }
    if (window && !window->isHidden()) {
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            (*it)->beginAppearanceTransition(false, animated);
        presenter->beginAppearanceTransition(true, animated);
    }

    View *topView = chain.back()->viewIfLoaded();
    if (!animated || !topView || !window) {
        finishDismissing(presenter, guarded, std::move(completion));
        return;
    }
    const Rect target = belowWindow(window->bounds());
    Animation::animate(
        ViewController::PresentationDuration, 0, slideOptions(), [topView, target] { topView->setFrame(target); },
        [p = QPointer(presenter), guarded, completion](bool) {
            if (p)
                finishDismissing(p, guarded, completion);
            else if (completion)
                completion();
        });
}

void ViewControllerPresentation::finishDismissing(ViewController *presenter,
                                                  const std::vector<QPointer<ViewController>> &chain,
                                                  ViewController::Completion completion)
{
    for (const QPointer<ViewController> &c : chain)
        if (c && c->viewIfLoaded())
            c->viewIfLoaded()->removeFromSuperview();
    for (const QPointer<ViewController> &c : chain)
        if (c) {
            c->endAppearanceTransition();
            c->m_beingDismissed = false;
        }
    presenter->endAppearanceTransition();
    if (ViewController *presented = presenter->m_presented) {
        presenter->m_presented = nullptr;
        presented->m_presenting = nullptr;
        presented->setParent(nullptr);
        ViewController::releaseWhenUnclaimed(presented);
    }
    QPointer<ViewController> guard(presenter);
    if (completion)
        completion();
    if (guard)
        runWaiting(guard);
}

void ViewControllerPresentation::tearDown(ViewController *presenter)
{
    ViewController *presented = presenter->m_presented;
    if (!presented)
        return;
    const std::vector<ViewController *> chain = chainFrom(presented);
    const bool shown = isOnScreen(presented);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        ViewController *c = *it;
        if (shown)
            c->beginAppearanceTransition(false, false);
        if (c->viewIfLoaded())
            c->viewIfLoaded()->removeFromSuperview();
        if (shown)
            c->endAppearanceTransition();
    }
}

void ViewControllerPresentation::runWaiting(ViewController *presenter)
{
    std::vector<std::function<void()>> waiting;
    waiting.swap(presenter->m_waitingForPresentation);
    for (const auto &request : waiting)
        request();
}

} // namespace ui
