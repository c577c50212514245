#pragma once

#include "foundation/Signal.h"
#include "ui/ApplicationEvents.h"

#include <QString>
#include <QVariantMap>

// A transparent message's JSON object: "type" (a number or its text) and "msg".
using KXPushTransparentPayload = QVariantMap;
// The JSON object under "payload" of a remote notification: "type" and "id".
using KXPushAPNSPayload = QVariantMap;

// What the rest of the application asks of the push manager, reached through
// KXAppEngine::geTuiManager(): the push alias, the client id and the decoded
// payloads.
class KXGeTuiManagerProtocol : public virtual ui::ApplicationEventTarget {
public:
    // Binds (true) or unbinds (false) the push alias of this device.
    virtual void bindUserId(const QString &userId, bool isBind) = 0;
    // Null until the push service has registered this installation.
    virtual QString clientId() const = 0;
    // Client ids as the push service reports them.
    virtual fnd::Signal<QString> &rac_didRegisterGetuiClientSignal() = 0;
    // Transparent messages, each the object decoded from its JSON data.
    virtual fnd::Signal<KXPushTransparentPayload> &rac_didReceiveGetuiPayloadSignal() = 0;
    // Remote notifications, each the object decoded from its "payload" text;
    // a late subscriber first receives the last ten.
    virtual fnd::Signal<KXPushAPNSPayload> &rac_didReceiveAPNSPayloadSignal() = 0;
};
