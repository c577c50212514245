#pragma once

#include <QString>

// The push service's client as the push manager drives it, in the order of a
// run: start, background mode, device token, alias binding, resume on
// background fetch, destroy at termination. The service's client implements
// it and reports back through KXGeTuiManager::pushClientDidRegisterClient()
// and pushClientDidReceivePayload().
class KXPushClient {
public:
    virtual ~KXPushClient() = default;

    virtual void start(const QString &appId, const QString &appKey, const QString &appSecret) = 0;
    virtual void runBackgroundEnable(bool enable) = 0;
    virtual void registerDeviceToken(const QString &deviceToken) = 0;
    virtual void bindAlias(const QString &alias) = 0;
    virtual void unbindAlias(const QString &alias) = 0;
    virtual void resume() = 0;
    virtual void destroy() = 0;
};
