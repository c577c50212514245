#pragma once

#include "core/KXIMManagerProtocol.h"
#include "ui/ApplicationEvents.h"

// Owns the chat login: starts the chat client at launch, signs the current
// user in to chat when some part of the application is about to need it, and
// tells the chat service when the application leaves and returns.
class KXIMManager : public KXIMManagerProtocol,
                    public ui::AppDidFinishLaunching,
                    public ui::AppDidBecomeActive,
                    public ui::AppWillResignActive,
                    public ui::AppDidEnterBackground {
public:
    // Starts the chat client and checks the chat login; answers true.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;
    void applicationDidBecomeActive(ui::Application *application) override;
    void applicationWillResignActive(ui::Application *application) override;
    void applicationDidEnterBackground(ui::Application *application) override;

    void loginIm() override;
    void logOutIm() override;
    void checkIMLogin() override;
};
