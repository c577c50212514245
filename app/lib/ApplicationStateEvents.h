#pragma once

#include "ui/ApplicationEvents.h"

#include <QObject>

// Turns the desktop's application states into the phone's life events for
// the delegate: launch (then active) at start, resign and background when the
// window goes inactive or hidden, foreground and active when it comes back,
// terminate when the loop ends.
class ApplicationStateEvents : public QObject {
public:
    explicit ApplicationStateEvents(ui::ApplicationDelegate &delegate, QObject *parent = nullptr);

    // Launch with the options, then became-active; state changes follow
    // from here (with a running application, from Qt's own state signal).
    void start(const QVariantMap &launchOptions = {});
    // The events that lead from the current state to `state`.
    void applyState(Qt::ApplicationState state);
    void terminate();

private:
    enum class Phase { NotRunning, Active, Inactive, Background };
    static Phase phaseOf(Qt::ApplicationState state);

    ui::ApplicationDelegate &m_delegate;
    Phase m_phase = Phase::NotRunning;
};
