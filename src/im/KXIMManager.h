#pragma once

#include "core/KXIMManagerProtocol.h"
#include "ui/ApplicationEvents.h"

#include <memory>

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

    // "im.getimsig" for the current user; the returned chat signature and
    // chat id go on KXUser::me(), in memory only.
    void loginIm() override;
    // Forgets the chat login and the current user's chat signature and id.
    void logOutIm() override;
    // With a user id, and no chat login done or running: starts one.
    void checkIMLogin() override;

    bool isLoggingIn() const { return m_loggingIn; }
    bool isLoggedIn() const { return m_loggedIn; }

private:
    bool m_loggingIn = false;
    bool m_loggedIn = false;
    // Bumped at every logout, so the reply of a login started before it is dropped.
    int m_session = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
