#pragma once

#include "core/KXIMManagerProtocol.h"
#include "ui/ApplicationEvents.h"

// Owns the chat login: starts the chat client at launch with the three
// listeners, signs the current user in to chat when some part of the
// application is about to need it (one attempt at a time, no retry timer:
// the next check tries again), ends it at logout, tells the chat client when
// the application leaves and returns, and sets the badge when it resigns.
// The state lives in the chat store (GlobalData).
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
    // The badge: the unread messages of every conversation (the system one
    // included) and the unread system messages.
    void applicationWillResignActive(ui::Application *application) override;
    // The background call carries MyCommOperation::calUnreadCount().
    void applicationDidEnterBackground(ui::Application *application) override;

    // "im.getimsig" for the current user; its sig and im_id go on
    // KXUser::me() (in memory only), im_id also on the chat store's `me`,
    // and the chat client is logged in with them. A reply without an object
    // `data` counts as a failure.
    void loginIm() override;
    // Ends the chat client's login and discards the chat store.
    void logOutIm() override;
    // With a user id, and no chat login done or running: starts one.
    void checkIMLogin() override;

    // Initialises the chat client and hands it the three listeners, once per
    // process: at launch, or at the first chat login when that comes first.
    static void startClient();

    bool isLoggingIn() const;
    bool isLoggedIn() const;
};
