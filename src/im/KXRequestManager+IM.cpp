/*
 * Sends the chat actions to the game server and logs the current user in to the chat client. Calls
 * with parameters screen them first, then go through postToGame with their action name; the two
 * list calls share listWithVersion. imLogin takes another way: it needs the sig and im_id that
 * loginIm has put on KXUser::me(), and its success updates GlobalData, starts both list requests
 * and announces the change.
 */
#include "im/KXRequestManager+IM.h"

#include "im/FriendshipManager.h"
#include "im/GlobalData.h"
#include "im/IMNotifications.h"
#include "im/IMSettings.h"
#include "im/KXIMManager.h"
#include "im/MyFriendModel.h"
#include "im/SdkAccountHelper.h"

#include "account/KXUser.h"
#include "im/Manager.h"

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"

#include "network/KXObjectClass.h"
#include "network/KXRequestManager.h"

#include <QVariantMap>

#include <utility>

namespace {

const QString kVersionWhenEmpty = QStringLiteral("0");
constexpr quint64 kLoginIdle = 1;
constexpr quint64 kLoginFailed = 2;

// Without a replyClass the caller gets the plain reply map. The params are optional so that
// getImsigWithSuccess can pass nullopt and send none at all.
int postToGame(const std::optional<QVariantMap> &params, const QString &action, KXSuccess success,
               KXFailure failure, const KXObjectClass &replyClass = {})
{
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, action), std::move(success),
                                            std::move(failure), replyClass);
}

int listWithVersion(const QString &action, QString version, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    // Screening comes before the empty test: a version of "<null>" becomes "" here and then "0"
    // below, just as an empty one does.
    KXRequestManager::checkParms({version, end});
    if (version.isEmpty())
        version = kVersionWhenEmpty;
    return postToGame(QVariantMap{{QStringLiteral("version"), version}}, action, std::move(success),
                      std::move(failure), KXObjectClass::of<MyFriendModel>());
}

} // namespace

int KXRequestManagerIM::imGetFriendListWithVersion(QString version, KXSuccess success, KXFailure failure)
{
    return listWithVersion(QStringLiteral("im.getfriendslist"), std::move(version), std::move(success),
                           std::move(failure));
}

int KXRequestManagerIM::imGetBlackListWithVersion(QString version, KXSuccess success, KXFailure failure)
{
    return listWithVersion(QStringLiteral("im.getblacklist"), std::move(version), std::move(success),
                           std::move(failure));
}

int KXRequestManagerIM::imAddBlackListWithUserId(QString userId, QString reason, KXSuccess success,
                                                 KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    // The texts are taken by value, so the screening changes these copies and not the caller's
    // strings.
    KXRequestManager::checkParms({userId, reason, end});
    return postToGame(QVariantMap{{QStringLiteral("to_user"), userId}, {QStringLiteral("reason"), reason}},
                      QStringLiteral("im.snsaddblacklist"), std::move(success), std::move(failure));
}

int KXRequestManagerIM::imDeleteBlackListWithUserId(QString userId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({userId, end});
    return postToGame(QVariantMap{{QStringLiteral("to_user"), userId}}, QStringLiteral("im.snsdeleteblacklist"),
                      std::move(success), std::move(failure));
}

int KXRequestManagerIM::getImsigWithSuccess(KXSuccess success, KXFailure failure)
{
    return postToGame(std::nullopt, QStringLiteral("im.getimsig"), std::move(success), std::move(failure));
}

int KXRequestManagerIM::imregister(QString userId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({userId, end});
    return postToGame(QVariantMap{{QStringLiteral("user_id"), userId}}, QStringLiteral("im.imregister"),
                      std::move(success), std::move(failure), KXObjectClass::of<MyFriendModel>());
}

void KXRequestManagerIM::imLogin()
{
    // After a normal launch this has been done already; when a login comes first, the client must
    // be initialised here before login is called.
    KXIMManager::startClient();
    const std::shared_ptr<KXUser> user = KXUser::me();
    const im::LoginParam param{QString::number(imsettings::AccountType), user->im_id, user->sig,
                               imsettings::appIdText(), imsettings::appId()};
    // Only the store's generation is compared here. A reply that comes after the store was
    // replaced must not mark the new store as logged in or failed.
    const quint64 generation = GlobalData::shareInstance().generation();
    const auto current = [generation] { return GlobalData::shareInstance().generation() == generation; };
    im::Manager::shared().login(
        param,
        [current] {
            if (!current())
                return;
            GlobalData &store = GlobalData::shareInstance();
            // Ends state 0. From here it is isLogined, not the state, that keeps checkIMLogin from
            // starting again.
            store.setLoginState(kLoginIdle);
            store.setIsLogined(true);
            // logOutIm looks for this helper in the store to clear the user's information.
            store.setAccountHelper(&SdkAccountHelper::sharedInstance());
            store.setFriendshipManager(&FriendshipManager::sharedInstance());
            FriendshipManager::sharedInstance().requestFriendList();
            FriendshipManager::sharedInstance().requestBlackList();
            // Posted last, so that observers who read the store find the login flag, the helper
            // and the friendship manager in place.
            fnd::NotificationCenter::defaultCenter().post(imnotify::RecentListChange);
        },
        [current](int code, const QString &text) {
            if (!current())
                return;
            // isLogined is not touched, and with state 2 the next checkIMLogin may start a new
            // attempt.
            GlobalData::shareInstance().setLoginState(kLoginFailed);
            fnd::log::info(QStringLiteral("IM login error -  %1, code:%2").arg(text).arg(code));
        });
}
