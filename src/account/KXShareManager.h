#pragma once

#include "core/KXShareManagerProtocol.h"
#include "ui/ApplicationEvents.h"

#include <QList>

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

    // Answers true.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;
    void applicationWillTerminate(ui::Application *application) override;

    void clearAuthInfo() override;
};
