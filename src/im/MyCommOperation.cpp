#include "im/MyCommOperation.h"

#include "im/FriendshipManager.h"
#include "im/GlobalData.h"
#include "im/ImBlockCalls.h"
#include "im/IMNotifications.h"
#include "im/MySystemNotifyModel.h"

#include "im/ErrorCode.h"
#include "im/Manager.h"

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "im/ImAlerts.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

namespace {

const QString kAlertButton = QStringLiteral("返回");
const QString kPromptTitle = QStringLiteral("提示");
const QString kSettingTitle = QStringLiteral("提示：");
const QString kSettingDone = QStringLiteral("设置成功");
const QString kSettingFailed = QStringLiteral("设置失败");
const QColor kPromptBackground(170, 170, 170, 128);
constexpr int kPromptMs = 1500;
constexpr int kSystemNoticeCount = 50;
constexpr double kFriendListGuardSeconds = 30;

QString failure(const char *what, int code, const QString &text)
{
    return QStringLiteral("%1 Failed: code=%2 err=%3").arg(QLatin1String(what)).arg(code).arg(text);
}

QString describe(const QList<MyFriendResponse> &responses)
{
    QStringList parts;
    for (const MyFriendResponse &response : responses)
        parts << QStringLiteral("%1:%2").arg(response.identifier).arg(response.responseType);
    return QStringLiteral("(%1)").arg(parts.join(QStringLiteral(", ")));
}

bool qualifiesAsNotice(const im::Elem &elem)
{
    if (const auto *friends = dynamic_cast<const im::FriendSystemElem *>(&elem))
        return friends->kind == im::FriendSystemElem::Added || friends->kind == im::FriendSystemElem::Request;
    if (const auto *group = dynamic_cast<const im::GroupSystemElem *>(&elem))
        return group->kind == im::GroupSystemElem::Application;
    return false;
}

} // namespace

MyCommOperation &MyCommOperation::shareInstance()
{
    static MyCommOperation operation;
    return operation;
}

// ---- own profile ---------------------------------------------------------------------

void MyCommOperation::autoLogin(const im::LoginParam &param, Succ succ, Fail fail)
{
    im::Manager::shared().login(
        param,
        [succ] {
            fnd::log::error(QStringLiteral("Auto Login Succ"));
            imcall::succeed(succ);
        },
        [fail](int code, const QString &text) {
            fnd::log::error(failure("Auto Login", code, text));
            imcall::fail(fail, code, text);
        });
}

void MyCommOperation::getSelfProfile()
{
    const quint64 generation = GlobalData::shareInstance().generation();
    im::Manager::shared().getFriendshipManager().getSelfProfile(
        [generation](const im::SelfProfile &profile) {
            fnd::log::error(QStringLiteral("Get Self Profile Succ"));
            GlobalData &store = GlobalData::shareInstance();
            // An answer for the store of an earlier login must not name the new one.
            if (store.generation() != generation)
                return;
            store.setNickName(profile.nickname.isEmpty() ? store.me() : profile.nickname);
            store.setFriendApplyOpt(profile.allowType);
            fnd::NotificationCenter::defaultCenter().post(imnotify::SelfProfileChange);
        },
        [](int code, const QString &text) { fnd::log::error(failure("Get Self Profile", code, text)); });
}

void MyCommOperation::setNickName(const QString &nickName, Succ succ, Fail fail)
{
    im::Manager::shared().getFriendshipManager().setNickName(
        nickName,
        [this, succ] {
            fnd::log::error(QStringLiteral("Set Nick Name Succ"));
            getSelfProfile();
            imcall::succeed(succ);
        },
        [fail](int code, const QString &text) {
            fnd::log::error(failure("Set Nick Name", code, text));
            imcall::fail(fail, code, text);
        });
}

void MyCommOperation::setAllowType(int allowType, Succ succ, Fail fail)
{
    im::Manager::shared().getFriendshipManager().setAllowType(
        allowType,
        [this, succ] {
            getSelfProfile();
            showAlert(kSettingTitle, kSettingDone);
            imcall::succeed(succ);
        },
        [this, fail](int code, const QString &text) {
            showAlert(kSettingTitle, kSettingFailed);
            imcall::fail(fail, code, text);
        });
}

// ---- friend applications ---------------------------------------------------------------

// The client answers one application at a time; the caller gets one result
// per response, or the failure when not one of them went through.
void MyCommOperation::doResponse(const QList<MyFriendResponse> &responses, FriendResultsOk succ, Fail fail)
{
    const QString described = describe(responses);
    auto finish = [this, described, succ, fail](const QList<im::FriendResult> &results, int code, const QString &text) {
        if (code != im::Ok) {
            fnd::log::error(QStringLiteral("Handle %1 Apply Friend Failed: code=%2 err=%3").arg(described).arg(code).arg(text));
            imcall::fail(fail, code, text);
            return;
        }
        fnd::log::error(QStringLiteral("Handle %1 Apply Friend Succ").arg(described));
        requestFriendList();
        if (succ)
            succ(results);
    };
    if (responses.isEmpty())
        return finish({}, im::InvalidParameters, im::errorText(im::InvalidParameters));
    QList<im::FriendResult> results;
    int firstCode = im::Ok;
    QString firstText;
    for (const MyFriendResponse &response : responses) {
        int code = im::Ok;
        QString text;
        im::Manager::shared().doFriendResponse(response.identifier, response.responseType, {},
                                               [&](int c, const QString &t) { code = c, text = t; });
        results << im::FriendResult{response.identifier, code};
        if (code != im::Ok && firstCode == im::Ok)
            firstCode = code, firstText = text;
    }
    const bool anyDone = std::any_of(results.cbegin(), results.cend(), [](const im::FriendResult &r) { return r.code == im::Ok; });
    finish(results, anyDone ? im::Ok : firstCode, firstText);
}

void MyCommOperation::acceptFriendApply(const QString &identifier, FriendResultsOk succ, Fail fail)
{
    // The answer's success has reloaded the friend list already: once is enough.
    doResponse({MyFriendResponse{identifier, im::Manager::Agree}}, std::move(succ), std::move(fail));
}

// The lists themselves come from the application's server through the
// friendship manager, so an answered application reloads them there.
void MyCommOperation::requestFriendList()
{
    requestFriendListSuccess({}, {});
    if (GlobalData::shareInstance().isLogined())
        FriendshipManager::sharedInstance().requestFriendList();
}

void MyCommOperation::requestFriendListSuccess(Succ, Fail)
{
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    if (std::abs(now - GlobalData::shareInstance().curFriendListReqTime()) < kFriendListGuardSeconds)
        fnd::log::error(QStringLiteral("ReqFriendList Frequence Limit"));
}

void MyCommOperation::deletePendency(int kind, const QStringList &users, FriendResultsOk succ, Fail fail)
{
    im::Manager::shared().getFriendshipManager().deletePendency(kind, users, succ, [fail](int code, const QString &text) {
        imcall::fail(fail, code, text);
    });
}

int MyCommOperation::deleteRecommend(const QStringList &users, FriendResultsOk succ, Fail fail)
{
    im::Manager::shared().getFriendshipManager().deleteRecommend(users, succ, [fail](int code, const QString &text) {
        imcall::fail(fail, code, text);
    });
    return 0;
}

// ---- system notices --------------------------------------------------------------------

void MyCommOperation::requestSystemNotifyList()
{
    const quint64 generation = GlobalData::shareInstance().generation();
    const im::Conversation system = im::Manager::shared().getConversation(im::ConversationType::System, QString());
    system.getMessage(
        kSystemNoticeCount, nullptr,
        [this, generation](const QList<im::Message> &messages) {
            GlobalData &store = GlobalData::shareInstance();
            if (store.generation() != generation)
                return;
            store.systemNotifyList().clear();
            for (const im::Message &message : messages) {
                if (message.isSelf())
                    continue;
                for (const im::ElemPtr &elem : message.elems()) {
                    if (!elem || !qualifiesAsNotice(*elem))
                        continue;
                    for (const auto &notice : systemNotifyModelArrayFromElem(elem, message))
                        store.addSystemNotify(notice);
                }
            }
            fnd::NotificationCenter::defaultCenter().post(imnotify::SystemNofityListResp);
        },
        [](int code, const QString &text) { fnd::log::error(failure("Get System Messages", code, text)); });
}

MyCommOperation::NotifyList MyCommOperation::systemNotifyModelArrayFromElem(const std::shared_ptr<im::Elem> &elem,
                                                                          const im::Message &) const
{
    NotifyList notices;
    if (auto friends = std::dynamic_pointer_cast<im::FriendSystemElem>(elem)) {
        const qint64 type = friends->kind == im::FriendSystemElem::Added     ? MySystemNotifyModel::FriendAdded
                            : friends->kind == im::FriendSystemElem::Request ? MySystemNotifyModel::FriendApply
                                                                              : 0;
        if (type == 0)
            return notices;
        // The client carries no reason with an application: the wording stays empty.
        for (const QString &user : friends->users) {
            auto notice = std::make_shared<MySystemNotifyModel>();
            notice->notifyType = type;
            notice->user = user;
            notices << notice;
        }
    } else if (auto group = std::dynamic_pointer_cast<im::GroupSystemElem>(elem)) {
        auto notice = std::make_shared<MySystemNotifyModel>();
        notice->notifyType = MySystemNotifyModel::GroupApply;
        notice->user = group->user;
        notice->wording = group->msg;
        notice->elem = group;
        notices << notice;
    }
    return notices;
}

quint64 MyCommOperation::calUnreadCount() const
{
    if (!GlobalData::shareInstance().isLogined())
        return 0;
    const im::Manager &client = im::Manager::shared();
    const int count = client.getConversationCount();
    quint64 unread = 0;
    for (int index = 0; index < count; ++index) {
        const im::Conversation conversation = client.getConversationByIndex(index);
        if (conversation.getType() != im::ConversationType::System)
            unread += quint64(std::max(0, conversation.getUnReadMessageNum()));
    }
    return unread;
}

// ---- alerts ----------------------------------------------------------------------------

ui::AlertView *MyCommOperation::showAlert(const QString &title, const QString &message)
{
    auto *alert = new ui::AlertView(title, message, kAlertButton);
    return imalerts::showOrDrop(alert) ? alert : nullptr;
}

ui::AlertView *MyCommOperation::showPrompt(const QString &message)
{
    auto *alert = new ui::AlertView(kPromptTitle, message);
    alert->setBackgroundColor(kPromptBackground);
    QTimer::singleShot(kPromptMs, this, [this, prompt = QPointer<ui::AlertView>(alert)] {
        if (prompt)
            dissmissPrompt(prompt);
    });
    return imalerts::showOrDrop(alert) ? alert : nullptr;
}

void MyCommOperation::dissmissPrompt(ui::AlertView *alert)
{
    if (alert)
        alert->dismissWithClickedButtonIndex(0, true);
}
