#pragma once

#include "ui/controllers/NavigationControllerDelegate.h"
#include "ui/controllers/ViewControllerAnimatedTransitioning.h"

namespace ui {

// The standard push and pop: the new screen slides in from the right over
// the old one, which moves a third of the way left (a pop plays it back).
class NavigationSlideTransition : public ViewControllerAnimatedTransitioning {
public:
    static constexpr double Duration = 0.35;
    // How far the covered screen moves, as a fraction of the width.
    static constexpr double CoveredShift = 0.3;

    explicit NavigationSlideTransition(NavigationControllerDelegate::Operation operation);

    double transitionDuration(ViewControllerContextTransitioning *context) const override;
    void animateTransition(ViewControllerContextTransitioning *context) override;

private:
    NavigationControllerDelegate::Operation m_operation;
};

} // namespace ui
