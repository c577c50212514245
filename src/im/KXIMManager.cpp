#include "im/KXIMManager.h"

#include "account/KXUser.h"

#include "network/KXRequestManager.h"

#include "core/KXCommons.h"

// The chat client and the chat store join these events and operations with
// the instant-messaging subsystem; until then a chat login ends once the
// chat identity is on the current user.

namespace {

const QString kImSignatureAction = QStringLiteral("im.getimsig");

} // namespace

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
    m_loggingIn = true;
    const std::weak_ptr<bool> alive = m_alive;
    const int session = m_session;
    const QString userId = KXUser::me()->user_id;
    // The reply belongs to the user who asked: after a logout or a change of
    // user it is dropped, and the next check asks again.
    const auto current = [this, alive, session, userId] {
        return !alive.expired() && session == m_session && KXUser::me()->user_id == userId;
    };
    KXRequestManager::POST_API_Param(
        KXRequestManager::makePostData(std::nullopt, kImSignatureAction),
        [this, current](const KXResponse &response, int) {
            if (!current())
                return;
            const QVariantMap data = response.map().value(QStringLiteral("data")).toMap();
            const std::shared_ptr<KXUser> user = KXUser::me();
            user->sig = KBaseContent::getDicValueForKey(data.value(QStringLiteral("sig")));
            user->im_id = KBaseContent::getDicValueForKey(data.value(QStringLiteral("im_id")));
            m_loggingIn = false;
            m_loggedIn = true;
        },
        [this, current](const fnd::Error &, int) {
            if (current())
                m_loggingIn = false;
        });
}

void KXIMManager::logOutIm()
{
    ++m_session;
    m_loggingIn = false;
    m_loggedIn = false;
    const std::shared_ptr<KXUser> user = KXUser::me();
    user->sig = QStringLiteral("");
    user->im_id = QStringLiteral("");
}

void KXIMManager::checkIMLogin()
{
    if (m_loggedIn || m_loggingIn || KXCommons::judgeNil(KXUser::me()->user_id))
        return;
    loginIm();
}
