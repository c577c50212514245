/*
 * Finds an open alert by its title and answers it by the title of a button, for system alerts and
 * the application's own. The finders run the event loop for up to ten seconds, because an alert
 * may appear later than the action that causes it.
 */
#pragma once

#include "widgets/KXAlertView.h"

#include "ui/controls/Button.h"
#include "ui/overlays/AlertView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

#include <QString>

// The profile screens' alerts as a user meets them: the system alert or the
// application's own, found by title and answered by a button's title.
namespace profilealerts {

// Returns nullptr if no such alert shows up in time. If several share the title, the last in the
// list is taken.
inline ui::AlertView *systemAlert(const QString &title)
{
    ui::AlertView *found = nullptr;
    ui::test::runUntil(
        [&] {
            for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
                if (alert->title() == title)
                    found = alert;
            return found != nullptr;
        },
        10000);
    return found;
}

inline bool answerSystemAlert(const QString &title, const QString &button)
{
    ui::AlertView *alert = systemAlert(title);
    if (!alert)
        return false;
    for (int i = 0; i < alert->numberOfButtons(); ++i)
        if (alert->buttonTitle(i) == button && alert->button(i)) {
            // The tap needs the button's final frame, so pending layout is done first.
            alert->layoutIfNeeded();
            ui::test::tap(alert->button(i));
            ui::test::runFor(0);
            return true;
        }
    return false;
}

// The cover view and title label are checked before the text is read, so an alert still lacking
// either is passed over.
inline KXAlertView *ownAlert(ui::HostWindow *host, const QString &title)
{
    KXAlertView *found = nullptr;
    ui::test::runUntil(
        [&] {
            found = dynamic_cast<KXAlertView *>(ui::test::findViewInHost(host, [&](ui::View *v) {
                auto *alert = dynamic_cast<KXAlertView *>(v);
                return alert && alert->coverView() && alert->titleLabel() && alert->titleLabel()->text() == title;
            }));
            return found != nullptr;
        },
        10000);
    return found;
}

inline bool answerOwnAlert(ui::HostWindow *host, const QString &title, const QString &button)
{
    KXAlertView *alert = ownAlert(host, title);
    if (!alert)
        return false;
    for (ui::Button *b : alert->buttons())
        if (b->currentTitle() == button) {
            // Sends the button's action directly, so neither its position nor a view in front of
            // it matters.
            b->sendActionsForControlEvents(ui::TouchUpInside);
            ui::test::runFor(0);
            return true;
        }
    return false;
}

// Alerts a test left open would stand in front of the next test's.
inline void dismissAll()
{
    // An alert without a cancel button reports a negative index and is closed with button 0.
    for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex() >= 0 ? alert->cancelButtonIndex() : 0, false);
    ui::test::runFor(0);
}

} // namespace profilealerts
