#pragma once

#include "im/Listeners.h"

#include <QObject>
#include <QString>

namespace ui {
class AlertView;
}

// The chat service forcing the account offline ends the chat login; the
// user stays signed in to the application.
class IMUserStatusListenerImpl : public QObject, public im::UserStatusListener {
    Q_OBJECT

public:
    void onForceOffline() override;

    // An alert with one button "返回".
    ui::AlertView *showAlert(const QString &title, const QString &message);
    void alertViewClickedButtonAtIndex(ui::AlertView &alert, int buttonIndex);
};
