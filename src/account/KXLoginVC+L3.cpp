// The login screen's requests and pushes: the password login, the social
// platforms through the sharing service, the check of a social account, and
// the phone verification screen for recovery, registration and new social
// accounts.
#include "account/KXLoginVC.h"

#include "account/KXAccountRequests.h"
#include "account/KXForgetPassPhone.h"
#include "account/KXUser.h"

#include "core/KXAppEngine.h"
#include "core/KXGeTuiManagerProtocol.h"
#include "core/KXIMManagerProtocol.h"
#include "network/KXResponse.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Dispatch.h"
#include "foundation/Reachability.h"
#include "share/ShareService.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"

namespace {

// The name goes through fromLatin1, so event names passed here have to stay within Latin-1.
void recordLoginEvent(const char *name) { analytics::AnalyticsClient::shared().event(QString::fromLatin1(name)); }

// Inserts the value only when the platform gave one.
void insertGiven(QVariantMap &info, const char *key, const QString &value)
{
    if (!value.isEmpty())
        info.insert(QString::fromLatin1(key), value);
}

// Checks the shape of the reply and not its code. thirdPartyLogin needs this before it reads
// "data" from the map.
bool loginReplyIsDictionary(const KXResponse &response)
{
    return response.isRecord() || response.object().typeId() == QMetaType::QVariantMap;
}

// The request stack reads a code of text "200" as 200, as the phone's text
// reading does, and hands on whatever "data" holds: a login is one only when
// the code is the number 200 and "data" is a user record that signs somebody in.
bool loginReplySignsIn(const KXResponse &response)
{
    const QVariantMap reply = response.map();
    const QVariant code = reply.value(QStringLiteral("code"));
    const bool numeric = code.typeId() == QMetaType::Int || code.typeId() == QMetaType::LongLong
        || code.typeId() == QMetaType::Double || code.typeId() == QMetaType::UInt || code.typeId() == QMetaType::ULongLong;
    return numeric && code.toDouble() == 200 && KXUser::signsIn(reply.value(QStringLiteral("data")));
}

} // namespace

bool KXLoginVC::networkReachable()
{
    // Any status other than NotReachable counts as reachable. The message is shown here, so
    // callers just stop when the result is false.
    if (fnd::Reachability::shared().status() != fnd::Reachability::Status::NotReachable)
        return true;
    ui::Toast::showError(OfflineMessage);
    return false;
}

// ---- password ---------------------------------------------------------------------------

void KXLoginVC::loginRequest()
{
    ui::Toast::show();
    // The reply may arrive after the screen is gone; the guarded pointer is then null and the
    // success branch does nothing. The error branch needs no screen and shows its message either
    // way.
    QPointer<KXLoginVC> self(this);
    KXAccountRequests::userLoginWithName(
        m_nameTextView->text(), m_secretTextView->text(),
        [self](const KXResponse &response, int) {
            if (self)
                self->passwordLoginSucceeded(response);
        },
        [](const fnd::Error &error, int) { ui::Toast::showError(error.localizedDescription()); });
}

void KXLoginVC::passwordLoginSucceeded(const KXResponse &response)
{
    // A reply that arrived without a network error can still be a refused login. It ends here with
    // the failure message: the user record is untouched, the screen stays and m_result is not
    // called.
    if (!loginReplySignsIn(response)) {
        ui::Toast::showError(FailedMessage);
        return;
    }
    ui::Toast::showSuccess(SuccessMessage);
    // The record has to be stored first, since the push binding below reads the user's id from it.
    KXUser::setUserInfo(response.map().value(QStringLiteral("data")));
    if (const auto push = KXAppEngine::geTuiManager())
        push->bindUserId(KXUser::me()->user_id, true);
    if (const auto im = KXAppEngine::imManager())
        im->checkIMLogin();
    KXAppEngine::shareEngine().refreshSystemMessage();
    // Here the result block runs before the dismissal starts, unlike delayDismiss, where it runs
    // as the dismissal's completion.
    if (m_result)
        m_result(true);
    if (navigationController())
        navigationController()->dismissViewControllerAnimated(true);
}

// ---- pushes -----------------------------------------------------------------------------

void KXLoginVC::pushPhoneVerify(int mode)
{
    if (!navigationController())
        return;
    auto *phone = new KXForgetPassPhone(KXPhoneVerifyType(mode));
    // The other modes have no social account behind them. The details are handed over before the
    // push, so the phone screen has them when it appears.
    if (mode == KXPhoneVerifyTypeThirdPhone)
        phone->setThirdInfo(m_thirdPartyUserInfo);
    navigationController()->pushViewController(phone, true);
}

void KXLoginVC::loginPushForgetPass()
{
    recordLoginEvent("login_forgetPassword");
    resignFields();
    pushPhoneVerify(KXPhoneVerifyTypeForgetPassword);
}

void KXLoginVC::loginPushRegist()
{
    resignFields();
    recordLoginEvent("login_register");
    pushPhoneVerify(KXPhoneVerifyTypeRegist);
}

// ---- social platforms ---------------------------------------------------------------------

void KXLoginVC::loginSinaWeiboLogin()
{
    // Recorded before the network check, so the event counts taps, including those that go no
    // further. The other two platforms do the same.
    recordLoginEvent("thirdLogin_weibo");
    if (networkReachable())
        askPlatform(share::platform::SinaWeibo);
}

void KXLoginVC::loginQqLogin()
{
    recordLoginEvent("thirdLogin_qq");
    if (!networkReachable())
        return;
    // The installation check comes after the network check, so an offline user without QQ sees
    // just the offline message. The other platforms go straight to the sharing service.
    if (!share::ShareService::shared().isQQInstalled()) {
        ui::Toast::showError(NoQQMessage);
        return;
    }
    askPlatform(share::platform::QQ);
}

void KXLoginVC::loginWeixinLogin()
{
    recordLoginEvent("thirdLogin_weChat");
    if (networkReachable())
        askPlatform(share::platform::WeChat);
}

void KXLoginVC::askPlatform(int platform)
{
    QPointer<KXLoginVC> self(this);
    share::ShareService::shared().getUserInfo(
        platform, [self, platform](share::ResponseState state, const share::SocialUser &user, const fnd::Error &error) {
            // Only the error's own description is shown: a cancel has none.
            const QString text = error.userInfo().value(fnd::Error::LocalizedDescriptionKey).toString();
            if (self)
                self->platformAnswered(platform, state, user, text);
        });
}

void KXLoginVC::platformAnswered(int platform, share::ResponseState state, const share::SocialUser &user,
                                 const QString &errorText)
{
    // A success without a user is treated like a failure. With no error text, as after a cancel,
    // the method ends silently and the login screen stays as it was.
    if (state == share::ResponseState::Success && !user.isNull()) {
        fillThirdPartyUserInfo(platform, user);
        thirdPartyLogin();
        return;
    }
    if (!errorText.isEmpty())
        ui::Toast::showError(errorText);
}

void KXLoginVC::fillThirdPartyUserInfo(int platform, const share::SocialUser &user)
{
    // The map is a member because the account check, the login request and the phone screen read
    // it later. From an empty map, a QQ user with an id and a nickname but no icon or token gives
    // openId, nickname, thirdName and platformName; avatar and thirdToken are absent.
    QVariantMap &info = m_thirdPartyUserInfo;
    insertGiven(info, "openId", user.uid);
    insertGiven(info, "nickname", user.nickname);
    insertGiven(info, "avatar", user.icon);
    insertGiven(info, "thirdToken", user.token);
    switch (platform) {
    case share::platform::SinaWeibo:
        info.insert(QStringLiteral("thirdName"), QStringLiteral("SinaWeibo"));
        info.insert(QStringLiteral("platformName"), QStringLiteral("SinaWeibo"));
        break;
    case share::platform::WeChat:
        // WeChat names the account only when it gave a nickname.
        if (!user.nickname.isEmpty())
            info.insert(QStringLiteral("thirdName"), QStringLiteral("Wechat"));
        // Set even without a nickname, so the platform can still be told when thirdName is
        // missing.
        info.insert(QStringLiteral("platformName"), QStringLiteral("Wechat"));
        break;
    case share::platform::QQ:
        info.insert(QStringLiteral("thirdName"), QStringLiteral("QQ"));
        info.insert(QStringLiteral("platformName"), QStringLiteral("QQ"));
        break;
    default:
        break;
    }
}

void KXLoginVC::thirdPartyLogin()
{
    ui::Toast::show();
    QPointer<KXLoginVC> self(this);
    // First of two steps: the server is asked whether this social account can log in directly. A
    // true "data" leads to the real login, while a false or missing one leads to phone
    // verification.
    KXAccountRequests::usersService_canThirdPartLogin(
        m_thirdPartyUserInfo, QString(),
        [self](const KXResponse &response, int) {
            if (!loginReplyIsDictionary(response)) {
                ui::Toast::showError(FailedMessage);
                return;
            }
            if (!self)
                return;
            if (response.map().value(QStringLiteral("data")).toBool()) {
                // The progress toast is left showing, because the login request that follows takes
                // it down with its own reply.
                self->loginWithThirdPartInfo();
                return;
            }
            ui::Toast::dismiss();
            self->pushPhoneVerify(KXPhoneVerifyTypeThirdPhone);
        },
        [self](const fnd::Error &error, int) {
            ui::Toast::showError(error.localizedDescription());
            // Reports false to the opener but does not dismiss the screen.
            if (self && self->m_result)
                self->m_result(false);
        });
}

void KXLoginVC::loginWithThirdPartInfo()
{
    QPointer<KXLoginVC> self(this);
    KXAccountRequests::usersService_thirdPartLogin(
        m_thirdPartyUserInfo, QString(),
        [self](const KXResponse &response, int) {
            ui::Toast::dismiss();
            // Storing the user and checking the messaging login do not depend on the screen, so
            // they happen even if it has been destroyed; the dismissal does need it. The record is
            // stored before the messaging check.
            KXUser::setUserInfo(response.map().value(QStringLiteral("data")));
            if (const auto im = KXAppEngine::imManager())
                im->checkIMLogin();
            if (self)
                self->delayDismiss();
        },
        [](const fnd::Error &, int) { ui::Toast::dismiss(); });
}

void KXLoginVC::delayDismiss()
{
    // Cleared by viewWillDisappear. If the screen starts to leave before the block below runs, the
    // block returns early, with neither a second dismissal nor a call of the result block.
    m_dismissPending = true;
    QPointer<KXLoginVC> self(this);
    fnd::Dispatch::main(
        [self] {
            if (!self || !self->m_dismissPending)
                return;
            self->m_dismissPending = false;
            // The block outlives the screen, which goes with the dismissal.
            const KXLoginResultBlock result = self->m_result;
            const auto done = [result] {
                if (result)
                    result(true);
            };
            // The result is reported once the dismissal has finished, or at once when there is no
            // navigation controller to dismiss.
            if (self->navigationController())
                self->navigationController()->dismissViewControllerAnimated(true, done);
            else
                done();
        },
        this);
}
