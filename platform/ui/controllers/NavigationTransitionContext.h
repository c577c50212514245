#pragma once

#include "ui/controllers/ViewControllerContextTransitioning.h"

#include <QPointer>

#include <functional>

namespace ui {

// The context of one navigation transition. completeTransition() reports to
// the navigation controller once; later calls are ignored.
class NavigationTransitionContext : public ViewControllerContextTransitioning {
public:
    using Completion = std::function<void(bool didComplete)>;

    struct Setup {
        View *container = nullptr;
        ViewController *from = nullptr;
        ViewController *to = nullptr;
        Rect fromInitialFrame;
        Rect toFinalFrame;
        bool animated = true;
        bool interactive = false;
    };

    NavigationTransitionContext(const Setup &setup, Completion completion);
    ~NavigationTransitionContext() override;

    View *containerView() const override;
    ViewController *viewControllerForKey(Key key) const override;
    View *viewForKey(Key key) const override;
    Rect initialFrameForViewController(const ViewController *controller) const override;
    Rect finalFrameForViewController(const ViewController *controller) const override;
    bool isAnimated() const override { return m_animated; }
    bool isInteractive() const override { return m_interactive; }
    bool transitionWasCancelled() const override { return m_cancelled; }
    void updateInteractiveTransition(double percentComplete) override;
    void finishInteractiveTransition() override;
    void cancelInteractiveTransition() override;
    void completeTransition(bool didComplete) override;

    double percentComplete() const { return m_percent; }
    bool isCompleted() const { return m_completed; }

private:
    QPointer<View> m_container;
    QPointer<ViewController> m_from;
    QPointer<ViewController> m_to;
    Rect m_fromInitial;
    Rect m_toFinal;
    bool m_animated;
    bool m_interactive;
    bool m_cancelled = false;
    bool m_completed = false;
    double m_percent = 0;
    Completion m_completion;
};

} // namespace ui
