#pragma once

#include "core/KXShareManagerProtocol.h"
#include "ui/ApplicationEvents.h"

#include <QList>
#include <QVariantMap>

// The sharing manager: registers the application and its social platforms
// with the sharing service at launch, and drops the platforms' stored
// authorisations at termination (and whenever clearAuthInfo is asked).
class KXShareManager : public KXShareManagerProtocol,
                       public ui::AppDidFinishLaunching,
                       public ui::AppWillTerminate {
public:
    // The service's platform numbers whose authorisation clearAuthInfo cancels,
    // in order: QQ, QQ zone, Tencent Weibo, WeChat friend, WeChat moments.
    // Sina Weibo's (1) is kept.
    static const QList<int> &clearedPlatforms();
    // Registered in this order: Sina Weibo, WeChat, QQ.
    static const QList<int> &activePlatforms();

    // Registers from the system configuration; answers true.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;
    void applicationWillTerminate(ui::Application *application) override;

    void clearAuthInfo() override;

    // Registers with the keys of the share-service dictionary; a missing key
    // goes to the service as absent. The Weibo redirect address is read from
    // the system configuration when Weibo's settings are asked for.
    static void registerWithKeys(const QVariantMap &keys);

    // The system configuration's entries: the share-service dictionary and
    // the Sina Weibo redirect address.
    static inline const QString ShareKeysSystemKey = QStringLiteral("ShareSDK");
    static inline const QString WeiboRedirectSystemKey = QStringLiteral("kSSDKSinaWeiBoRedirectUri");
};
