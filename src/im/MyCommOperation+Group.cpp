// The group operations of the facade: loading the list, details and
// members into the chat store, and the changes a user can make.
#include "im/MyCommOperation.h"

#include "im/GlobalData.h"
#include "im/ImBlockCalls.h"
#include "im/IMNotifications.h"
#include "im/MyFriendModelData.h"
#include "im/MyGroupInfoModel.h"
#include "im/MyMemberModel.h"
#include "im/MyUnknownChatManager.h"

#include "im/Manager.h"

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"

#include <QDateTime>
#include <QVariant>

#include <cmath>

namespace {

constexpr double kGroupListGuardSeconds = 30;
const QString kJoinDone = QStringLiteral("申请入组成功");
const QString kCreateGroupFailed = QStringLiteral("创建群组失败");
const QString kCreateChatRoomFailed = QStringLiteral("创建聊天室失败");
const QString kInviteFailed = QStringLiteral("添加好友至群组失败");
const QString kDeleteMemberFailed = QStringLiteral("删除群成员失败");
const QString kGroupSettingDone = QStringLiteral("设置成功");
const QString kSilenceDone = QStringLiteral("禁言%1s成功");
const QString kSilenceLifted = QStringLiteral("取消禁言成功");
const QString kPlainTitle = QStringLiteral("提示");
const QString kColonTitle = QStringLiteral("提示：");

enum CreateKind { PrivateGroup, ChatRoomGroup, PublicGroup };

double now() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

im::Groups groups() { return im::Manager::shared().getGroupManager(); }

// Logs a failure and hands it on.
im::Fail logged(im::Fail fail, std::function<QString(int, const QString &)> line)
{
    return [fail = std::move(fail), line = std::move(line)](int code, const QString &text) {
        fnd::log::error(line(code, text));
        imcall::fail(fail, code, text);
    };
}

QString plainFailure(int code, const QString &text) { return QStringLiteral("failed code: %1 %2").arg(code).arg(text); }

void postInfoChange(const GlobalData::GroupPtr &group)
{
    fnd::NotificationCenter::defaultCenter().post(imnotify::GroupInfoChange, {},
                                                  {{imnotify::DataKey, QVariant::fromValue(group)}});
}

// Friend nickname first, then the own nickname for the user, else the id.
QString memberName(const GlobalData &store, const QString &user)
{
    if (const GlobalData::FriendPtr friendRecord = store.getFriendInfo(user))
        return friendRecord->nickname;
    if (!store.me().isEmpty() && user == store.me() && !store.nickName().isEmpty())
        return store.nickName();
    return user;
}

} // namespace

// ---- loading ----------------------------------------------------------------------------

void MyCommOperation::requestGroupList()
{
    GlobalData &store = GlobalData::shareInstance();
    if (std::abs(now() - store.curGroupListReqTime()) < kGroupListGuardSeconds) {
        fnd::log::error(QStringLiteral("ReqGroupList Frequence Limit"));
        return;
    }
    store.setCurGroupListReqTime(now());
    const quint64 generation = store.generation();
    groups().getGroupList(
        [this, generation](const QList<im::GroupInfo> &infos) {
            if (GlobalData::shareInstance().generation() == generation)
                takeGroupList(infos);
        },
        [generation](int code, const QString &text) {
            if (GlobalData::shareInstance().generation() == generation)
                GlobalData::shareInstance().setCurGroupListReqTime(0);
            fnd::log::error(plainFailure(code, text));
        });
}

void MyCommOperation::takeGroupList(const QList<im::GroupInfo> &infos)
{
    GlobalData &store = GlobalData::shareInstance();
    store.setCurGroupListReqTime(0);
    store.setLastGroupListResp(now());
    QList<GlobalData::GroupPtr> records;
    QStringList ids;
    for (const im::GroupInfo &info : infos) {
        auto record = std::make_shared<MyGroupInfoModel>();
        record->groupId = info.groupId;
        record->groupTitle = info.groupName;
        record->groupType = info.groupType;
        record->introduction = info.introduction;
        record->notification = info.notification;
        record->memberNum = info.memberNum;
        record->owner = info.owner;
        records << record;
        ids << info.groupId;
    }
    store.setGroups(records);
    requestGroupInfo(ids);
    MyUnknownChatManager::sharedInstance().updateAllGroupUnkownChat();
    fnd::NotificationCenter::defaultCenter().post(imnotify::RecentListChange);
}

void MyCommOperation::requestGroupInfo(const QStringList &groupIds)
{
    if (groupIds.isEmpty())
        return;
    const quint64 generation = GlobalData::shareInstance().generation();
    groups().getGroupInfo(
        groupIds,
        [this, generation](const QList<im::GroupInfo> &infos) {
            if (GlobalData::shareInstance().generation() == generation)
                takeGroupInfo(infos);
        },
        [](int code, const QString &text) {
            fnd::log::error(QStringLiteral("GetGroupInfo failed code: %1 %2").arg(code).arg(text));
        });
}

void MyCommOperation::takeGroupInfo(const QList<im::GroupInfo> &infos)
{
    const GlobalData &store = GlobalData::shareInstance();
    for (const im::GroupInfo &info : infos) {
        const GlobalData::GroupPtr group = store.getGroupInfo(info.groupId);
        if (!group) {
            fnd::log::error(QStringLiteral("%1:%2 get GroupInfo not in GroupInfo List. %3 %4")
                                .arg(QLatin1String(__FILE__), QLatin1String(__func__), info.groupId, info.groupName));
            return;
        }
        const quint32 storedMembers = group->memberList ? quint32(group->memberList->size()) : 0;
        // The client reports no change time of the details (0 on both
        // sides), so the details themselves tell a change: else a renamed
        // group would keep its old title until its members change.
        const quint32 infoTime = 0;
        const bool detailsChanged = group->groupTitle != info.groupName || group->introduction != info.introduction
                                    || group->notification != info.notification || group->owner != info.owner;
        if (group->lastInfoTime == infoTime && storedMembers == info.memberNum && !detailsChanged)
            continue;
        fnd::log::error(QStringLiteral("Update GroupMebers Info|groupId:%1|local:%2|svr:%3")
                            .arg(info.groupId)
                            .arg(group->lastInfoTime)
                            .arg(infoTime));
        group->groupTitle = info.groupName;
        group->groupId = info.groupId;
        group->introduction = info.introduction;
        group->notification = info.notification;
        group->lastInfoTime = infoTime;
        group->memberNum = info.memberNum;
        group->owner = info.owner;
        postInfoChange(group);
        requestGroupMembers(info.groupId);
    }
}

void MyCommOperation::requestGroupMembers(const QString &groupId)
{
    const GlobalData::GroupPtr group = GlobalData::shareInstance().getGroupInfo(groupId);
    if (!group) {
        fnd::log::error(QStringLiteral("self have such group.%1").arg(groupId));
        return;
    }
    fnd::log::error(QStringLiteral("Get GroupMebers List|groupId:%1").arg(groupId));
    const quint64 generation = GlobalData::shareInstance().generation();
    // The record asked for is the one refilled, even when a later list has replaced it.
    groups().getGroupMembers(
        groupId,
        [group, generation](const QList<im::GroupMember> &members) {
            fnd::log::error(QStringLiteral("Get GroupMebers List Success|groupId:%1 | member:%2")
                                .arg(group->groupId)
                                .arg(members.size()));
            if (GlobalData::shareInstance().generation() != generation)
                return;
            if (group->memberList)
                group->memberList->clear();
            else
                group->memberList = std::make_shared<QList<std::shared_ptr<MyMemberModel>>>();
            group->setLastMemberListResp(now());
            const GlobalData &store = GlobalData::shareInstance();
            for (const im::GroupMember &member : members) {
                auto record = std::make_shared<MyMemberModel>();
                record->user = member.member;
                record->role = member.role;
                record->nickName = memberName(store, member.member);
                group->memberList->append(record);
                postInfoChange(group);
            }
        },
        [](int code, const QString &text) { fnd::log::error(plainFailure(code, text)); });
}

// ---- changes ----------------------------------------------------------------------------

void MyCommOperation::getGroupPublicInfo(const QString &groupId, GroupsOk succ, Fail fail)
{
    groups().getGroupPublicInfo(
        {groupId},
        [succ](const QList<im::GroupInfo> &infos) {
            fnd::log::error(QStringLiteral("Get GroupInfo Succ"));
            if (succ)
                succ(infos);
        },
        logged(fail, [](int code, const QString &text) {
            return QStringLiteral("Get GroupInfo Failed: code=%1 err=%2").arg(code).arg(text);
        }));
}

void MyCommOperation::joinGroup(const QString &groupId, const QString &msg, Succ succ, Fail fail)
{
    groups().joinGroup(
        groupId, msg,
        [this, succ] {
            showAlert(kPlainTitle, kJoinDone);
            requestGroupList();
            imcall::succeed(succ);
        },
        [this, groupId, fail](int code, const QString &text) {
            fnd::log::error(QStringLiteral("Join Group %1 Failed: code=%2 err=%3").arg(groupId).arg(code).arg(text));
            showPrompt(text);
            imcall::fail(fail, code, text);
        });
}

void MyCommOperation::quitGroup(const QString &groupId, Succ succ, Fail fail)
{
    groups().quitGroup(
        groupId,
        [succ] {
            fnd::NotificationCenter::defaultCenter().post(imnotify::RecentListChange);
            imcall::succeed(succ);
        },
        logged(fail, [](int code, const QString &text) {
            return QStringLiteral("quick group failed.code:%1 err:%2").arg(code).arg(text);
        }));
}

void MyCommOperation::createPrivateGroup(const QStringList &members, const QString &groupName, CreatedOk succ,
                                         Fail fail)
{
    createGroup(PrivateGroup, members, groupName, std::move(succ), std::move(fail));
}

void MyCommOperation::createChatRoomGroup(const QStringList &members, const QString &groupName, CreatedOk succ,
                                          Fail fail)
{
    createGroup(ChatRoomGroup, members, groupName, std::move(succ), std::move(fail));
}

void MyCommOperation::createPublicGroup(const QStringList &members, const QString &groupName, CreatedOk succ,
                                        Fail fail)
{
    createGroup(PublicGroup, members, groupName, std::move(succ), std::move(fail));
}

void MyCommOperation::createGroup(int kind, const QStringList &members, const QString &groupName, CreatedOk succ,
                                  Fail fail)
{
    const char *label = kind == PrivateGroup ? "Private Group" : kind == ChatRoomGroup ? "Chatroom Group" : "Public Group";
    const QString alertText = kind == ChatRoomGroup ? kCreateChatRoomFailed : kCreateGroupFailed;
    auto failed = [this, label, groupName, alertText, fail](int code, const QString &text) {
        fnd::log::error(QStringLiteral("Create %1 Failed. groupName:%2 code:%3 err:%4")
                            .arg(QLatin1String(label), groupName)
                            .arg(code)
                            .arg(text));
        showAlert(kColonTitle, alertText);
        imcall::fail(fail, code, text);
    };
    auto created = [succ](const QString &groupId) {
        if (succ)
            succ(groupId);
    };
    const im::Groups client = groups();
    if (kind == PrivateGroup)
        client.createPrivateGroup(members, groupName, created, failed);
    else if (kind == ChatRoomGroup)
        client.createChatRoomGroup(members, groupName, created, failed);
    else
        client.createPublicGroup(members, groupName, created, failed);
}

void MyCommOperation::inviteGroupMember(const QString &groupId, const QStringList &members, MemberResultsOk succ,
                                        Fail fail)
{
    groups().inviteGroupMember(
        groupId, members,
        [this, groupId, succ](const QList<im::MemberResult> &results) {
            requestGroupInfo({groupId});
            if (succ)
                succ(results);
        },
        [this, fail](int code, const QString &text) {
            fnd::log::error(QStringLiteral("Invide To Group Failed. code:%1 err:%2").arg(code).arg(text));
            showAlert(kColonTitle, kInviteFailed);
            imcall::fail(fail, code, text);
        });
}

void MyCommOperation::deleteGroup(const QString &groupId, Succ succ, Fail fail)
{
    groups().deleteGroup(
        groupId,
        [succ] {
            fnd::NotificationCenter::defaultCenter().post(imnotify::RecentListChange);
            imcall::succeed(succ);
        },
        logged(fail, [](int code, const QString &text) {
            return QStringLiteral("dissolve group failed.code:%1 err:%2").arg(code).arg(text);
        }));
}

void MyCommOperation::deleteGroupMember(const QString &groupId, const QStringList &members, MemberResultsOk succ,
                                        Fail fail)
{
    groups().deleteGroupMember(
        groupId, members,
        [this, groupId, succ](const QList<im::MemberResult> &results) {
            if (GlobalData::shareInstance().getGroupInfo(groupId)) {
                for (const im::MemberResult &result : results) {
                    fnd::log::error(result.status != 0
                                        ? QStringLiteral("delete member sucessful. gorupid:%1 member:%2")
                                              .arg(groupId, result.member)
                                        : QStringLiteral("user %1 status %2").arg(result.member).arg(result.status));
                }
            }
            requestGroupInfo({groupId});
            if (succ)
                succ(results);
        },
        [this, groupId, members, fail](int code, const QString &text) {
            fnd::log::error(QStringLiteral("delete member failed: code:%1 err:%2 group:%3 name:%4")
                                .arg(code)
                                .arg(text, groupId, members.join(',')));
            showPrompt(kDeleteMemberFailed);
            imcall::fail(fail, code, text);
        });
}

void MyCommOperation::modifyReciveMessageOpt(const QString &groupId, int opt, Succ succ, Fail fail)
{
    const QString me = GlobalData::shareInstance().me();
    groups().modifyReciveMessageOpt(
        groupId, opt,
        [this, me, groupId, succ] {
            fnd::log::error(QStringLiteral("%1 Set Group %2 RecvMessage Succ").arg(me, groupId));
            showAlert(kPlainTitle, kGroupSettingDone);
            imcall::succeed(succ);
        },
        logged(fail, [me, groupId](int code, const QString &text) {
            return QStringLiteral("%1 Set Group %2 RecvMessage Failed: code=%3 err=%4").arg(me, groupId).arg(code).arg(text);
        }));
}

void MyCommOperation::modifyGroupAddOpt(const QString &groupId, int opt, Succ succ, Fail fail)
{
    const QString me = GlobalData::shareInstance().me();
    groups().modifyGroupAddOpt(
        groupId, opt,
        [this, me, groupId, succ] {
            fnd::log::error(QStringLiteral("%1 Set Group %2 AddOption Succ").arg(me, groupId));
            showAlert(kPlainTitle, kGroupSettingDone);
            imcall::succeed(succ);
        },
        logged(fail, [me, groupId](int code, const QString &text) {
            return QStringLiteral("%1 Set Group %2 AddOption Failed: code=%3 err=%4").arg(me, groupId).arg(code).arg(text);
        }));
}

void MyCommOperation::modifyGroupName(const QString &groupId, const QString &groupName, Succ succ, Fail fail)
{
    groups().modifyGroupName(
        groupId, groupName,
        [this, groupId, succ] {
            fnd::log::error(QStringLiteral("modify group name succ"));
            requestGroupInfo({groupId});
            imcall::succeed(succ);
        },
        logged(fail, plainFailure));
}

void MyCommOperation::modifyGroupIntroduction(const QString &groupId, const QString &introduction, Succ succ,
                                              Fail fail)
{
    groups().modifyGroupIntroduction(
        groupId, introduction,
        [this, groupId, succ] {
            fnd::log::error(QStringLiteral("modify group introduction succ"));
            requestGroupInfo({groupId});
            imcall::succeed(succ);
        },
        logged(fail, plainFailure));
}

void MyCommOperation::modifyGroupNotification(const QString &groupId, const QString &notification, Succ succ,
                                              Fail fail)
{
    groups().modifyGroupNotification(
        groupId, notification,
        [this, groupId, succ] {
            fnd::log::error(QStringLiteral("modify group notification succ"));
            requestGroupInfo({groupId});
            imcall::succeed(succ);
        },
        logged(fail, plainFailure));
}

void MyCommOperation::modifyGroupMemberInfoSetRole(const QString &groupId, const QString &user, int role, Succ succ,
                                                   Fail fail)
{
    groups().modifyGroupMemberInfoSetRole(
        groupId, user, role,
        [this, groupId, user, succ] {
            fnd::log::error(QStringLiteral("Group %1 Set %2 As Manager Succ").arg(groupId, user));
            requestGroupInfo({groupId});
            imcall::succeed(succ);
        },
        logged(fail, [groupId, user](int code, const QString &text) {
            return QStringLiteral("Group %1 Set %2 As Manager Failed: code=%3 err=%4").arg(groupId, user).arg(code).arg(text);
        }));
}

void MyCommOperation::modifyGroupMemberInfoSetSilence(const QString &groupId, const QString &user, quint32 stime,
                                                      Succ succ, Fail fail)
{
    groups().modifyGroupMemberInfoSetSilence(
        groupId, user, stime,
        [this, groupId, user, stime, succ] {
            fnd::log::error(QStringLiteral("Group %1 Set %2 Silence Succ").arg(groupId, user));
            showAlert(kPlainTitle, stime == 0 ? kSilenceLifted : kSilenceDone.arg(stime));
            imcall::succeed(succ);
        },
        logged(fail, [groupId, user](int code, const QString &text) {
            return QStringLiteral("Group %1 Set %2 Silence Failed: code=%3 err=%4").arg(groupId, user).arg(code).arg(text);
        }));
}
