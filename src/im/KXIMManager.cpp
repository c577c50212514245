/*
 * Runs the chat login and tells the chat client when the application comes and goes. A login goes
 * from checkIMLogin to loginIm, which fetches the signature and chat id, puts them on the current
 * user and hands over to KXRequestManagerIM::imLogin; the reply to that call settles the state.
 * The progress lives in GlobalData, where state 0 bars a second attempt and 2 lets the next check
 * try again.
 */
#include "im/KXIMManager.h"

#include "im/GlobalData.h"
#include "im/IMConnListenerImpl.h"
#include "im/IMMessageListenerImpl.h"
#include "im/IMSettings.h"
#include "im/IMUserStatusListenerImpl.h"
#include "im/KXRequestManager+IM.h"
#include "im/MyCommOperation.h"
#include "im/SdkAccountHelper.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"

#include "im/Manager.h"

#include "foundation/Log.h"
#include "ui/controllers/Application.h"

namespace {

// The file with imLogin has its own constants for the same login state, 1 after success and 2
// after failure, so the values must change in both places.
constexpr quint64 kLoggingIn = 0;
constexpr quint64 kIdle = 1;
constexpr quint64 kFailed = 2;
constexpr int kServiceEnvironment = 0;

// The listeners live as long as the chat client that holds them: the process.
struct Listeners {
    IMConnListenerImpl connection;
    IMMessageListenerImpl messages;
    IMUserStatusListenerImpl status;
};

Listeners &listeners()
{
    static Listeners all;
    return all;
}

} // namespace

void KXIMManager::startClient()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    im::Manager &client = im::Manager::shared();
    client.setEnv(kServiceEnvironment);
    client.initSdk(imsettings::appId());
    client.setConnListener(&listeners().connection);
    client.setMessageListener(&listeners().messages);
    client.setUserStatusListener(&listeners().status);
}

bool KXIMManager::applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &)
{
    startClient();
    checkIMLogin();
    return true;
}

void KXIMManager::applicationDidBecomeActive(ui::Application *)
{
    im::Manager::shared().doForeground({}, {});
}

void KXIMManager::applicationWillResignActive(ui::Application *application)
{
    const im::Manager &client = im::Manager::shared();
    int unread = 0;
    // A negative count adds nothing: 3, -1 and 2 make 5, not 4.
    for (int index = 0; index < client.getConversationCount(); ++index)
        unread += std::max(0, client.getConversationByIndex(index).getUnReadMessageNum());
    unread += KXAppEngine::shareEngine().unreadSystemMessageCount();
    if (application)
        application->setApplicationIconBadgeNumber(unread);
}

void KXIMManager::applicationDidEnterBackground(ui::Application *)
{
    im::Manager::shared().doBackground(
        int(MyCommOperation::shareInstance().calUnreadCount()),
        [] { fnd::log::error(QStringLiteral("doBackgroud Succ")); },
        [](int code, const QString &text) { fnd::log::error(QStringLiteral("Fail: %1->%2").arg(code).arg(text)); });
}

void KXIMManager::loginIm()
{
    const quint64 generation = GlobalData::shareInstance().generation();
    const QString userId = KXUser::me()->user_id;
    // The reply belongs to the store and the user that asked: after a logout
    // or a change of user it is dropped, and the next check asks again.
    const auto current = [generation, userId] {
        return GlobalData::shareInstance().generation() == generation && KXUser::me()->user_id == userId;
    };
    KXRequestManagerIM::getImsigWithSuccess(
        [current](const KXResponse &response, int) {
            if (!current())
                return;
            const QVariant data = response.map().value(QStringLiteral("data"));
            // A reply with no `data`, or with a list or text there, must leave state 0, or
            // checkIMLogin would refuse each later attempt.
            if (data.typeId() != QMetaType::QVariantMap) {
                GlobalData::shareInstance().setLoginState(kFailed);
                return;
            }
            const QVariantMap identity = data.toMap();
            const std::shared_ptr<KXUser> user = KXUser::me();
            user->sig = KBaseContent::getDicValueForKey(identity.value(QStringLiteral("sig")));
            user->im_id = KBaseContent::getDicValueForKey(identity.value(QStringLiteral("im_id")));
            GlobalData::shareInstance().setMe(user->im_id);
            // imLogin reads sig and im_id back from KXUser::me(), so both must be stored by now.
            // The state stays 0 until the chat client answers.
            KXRequestManagerIM::imLogin();
        },
        [current](const fnd::Error &, int) {
            if (current())
                GlobalData::shareInstance().setLoginState(kFailed);
        });
}

void KXIMManager::logOutIm()
{
    GlobalData &store = GlobalData::shareInstance();
    // The chat id is read first because removeInstance, which must come last, discards the store
    // it lives in.
    const QString me = store.me();
    // A helper that is null or of another class gives a null cast, and nothing is cleared.
    if (auto *helper = dynamic_cast<SdkAccountHelper *>(store.accountHelper()))
        helper->clearUserInfo(me);
    im::Manager::shared().logout({}, {});
    GlobalData::removeInstance();
}

void KXIMManager::checkIMLogin()
{
    GlobalData &store = GlobalData::shareInstance();
    if (store.isLogined() || KXCommons::judgeNil(KXUser::me()->user_id) || store.loginState() == kLoggingIn)
        return;
    // State 0 is set before the request goes out, so a check made while the reply is awaited stops
    // at the test above.
    store.setLoginState(kLoggingIn);
    loginIm();
}

bool KXIMManager::isLoggingIn() const { return GlobalData::shareInstance().loginState() == kLoggingIn; }

bool KXIMManager::isLoggedIn() const { return GlobalData::shareInstance().isLogined(); }
