#pragma once

#include "ui/controllers/ViewControllerInteractiveTransitioning.h"

#include <QtGlobal>

namespace ui {

// Drives an animator's block animations by a fraction that the owner
// reports from its gesture: the animations stand at that fraction of the
// duration while the gesture moves, then play on to their ends (finish) or
// back to their starts (cancel), after which the animator's own completion
// ends the transition. Progress and the end may be reported before the
// transition has started (it was queued); they are applied when it starts.
class PercentDrivenInteractiveTransition : public ViewControllerInteractiveTransitioning {
public:
    PercentDrivenInteractiveTransition();
    ~PercentDrivenInteractiveTransition() override;

    void startInteractiveTransition(ViewControllerContextTransitioning *context,
                                    ViewControllerAnimatedTransitioning *animator) override;
    void interactiveTransitionDidEnd(ViewControllerContextTransitioning *context) override;

    // Clamped to 0...1.
    virtual void updateInteractiveTransition(double percentComplete);
    virtual void finishInteractiveTransition();
    virtual void cancelInteractiveTransition();

    double percentComplete() const { return m_percent; }
    // The animator's duration for the running transition (0 before it starts).
    double duration() const { return m_duration; }
    // How fast the rest plays after finish or cancel (1: the animator's pace).
    double completionSpeed() const { return m_completionSpeed; }
    void setCompletionSpeed(double speed);
    bool isRunning() const { return m_context != nullptr; }

private:
    enum class Ending { None, Finish, Cancel };
    void end(Ending ending);
    void reset();

    ViewControllerContextTransitioning *m_context = nullptr;
    quint64 m_timeline = 0;
    double m_duration = 0;
    double m_percent = 0;
    double m_completionSpeed = 1;
    Ending m_pendingEnding = Ending::None;
};

} // namespace ui
