#include "account/KXShareManager.h"

const QList<int> &KXShareManager::clearedPlatforms()
{
    static const QList<int> platforms = {998, 6, 2, 22, 23};
    return platforms;
}

bool KXShareManager::applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &)
{
    // Registering with the sharing service (the keys of "ShareSDK" and the
    // microblog redirect address) joins here with the service's client.
    return true;
}

void KXShareManager::applicationWillTerminate(ui::Application *)
{
    clearAuthInfo();
}

void KXShareManager::clearAuthInfo()
{
    // Each of clearedPlatforms() is cancelled through the sharing service's
    // client once it exists; until then no authorisation is held to cancel.
}
