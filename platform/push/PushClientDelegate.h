#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QString>

namespace push {

// What a push client reports, always on the main thread, at a later turn of
// the main loop than the call that caused it. Every call is optional.
class PushClientDelegate {
public:
    virtual ~PushClientDelegate() = default;

    // The service has registered this installation; the id stays the same
    // across runs for the same application id.
    virtual void pushClientDidRegisterClient(const QString &clientId) {}
    // A transparent message: its bytes as sent, the service's task and
    // message ids, whether it was held while the client was away, and the
    // application it was sent to.
    virtual void pushClientDidReceivePayload(const QByteArray &payload, const QString &taskId,
                                             const QString &messageId, bool offline, const QString &appId)
    {
    }
    // A remote notification for the device token the client registered: the
    // user information as sent (JSON), and the service's message id. The
    // system's part: the application hands it on as a remote notification.
    virtual void pushClientDidReceiveNotification(const QByteArray &userInfo, const QString &messageId) {}
    // The service refused the client (credentials missing); it stays stopped.
    virtual void pushClientDidOccurError(const fnd::Error &error) {}
};

} // namespace push
