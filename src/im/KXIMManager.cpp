#include "im/KXIMManager.h"

// The chat client, the chat store and the request stack that the chat login
// needs join these events and operations with the instant-messaging
// subsystem; until then there is no chat session to start, move or end.

bool KXIMManager::applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &)
{
    checkIMLogin();
    return true;
}

void KXIMManager::applicationDidBecomeActive(ui::Application *)
{
    // The chat client is told that the application is in the foreground.
}

void KXIMManager::applicationWillResignActive(ui::Application *)
{
    // The application's badge shows the unread chat count.
}

void KXIMManager::applicationDidEnterBackground(ui::Application *)
{
    // The chat client is told that the application is in the background, with
    // the one-to-one unread count.
}

void KXIMManager::loginIm()
{
    // "im.getimsig", then the chat client's login with the returned identity.
}

void KXIMManager::logOutIm()
{
    // Chat account data cleared, the chat client logged out, the chat store discarded.
}

void KXIMManager::checkIMLogin()
{
    // Signed in to chat already, nobody signed in, or a login running: nothing;
    // otherwise loginIm().
}
