#pragma once

#include "im/Callbacks.h"
#include "im/Friendship.h"
#include "im/Groups.h"
#include "im/LoginParam.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace im {
class Elem;
class Message;
}
namespace ui {
class AlertView;
}
class MySystemNotifyModel;

// The answer to one friend application: 1 agree, 2 refuse.
struct MyFriendResponse {
    QString identifier;
    int responseType = 0;
};

// The process-wide facade over the chat client for the own chat profile,
// friend applications, system notices, the unread count and groups. It
// keeps no state: what it learns goes into the chat store. Every block may
// be empty; a failure block gets the client's code and text unchanged.
class MyCommOperation : public QObject {
    Q_OBJECT

public:
    using Succ = im::Succ;
    using Fail = im::Fail;
    using FriendResultsOk = std::function<void(const QList<im::FriendResult> &)>;
    using GroupsOk = std::function<void(const QList<im::GroupInfo> &)>;
    using MemberResultsOk = std::function<void(const QList<im::MemberResult> &)>;
    using CreatedOk = std::function<void(const QString &groupId)>;
    using NotifyList = QList<std::shared_ptr<MySystemNotifyModel>>;

    static MyCommOperation &shareInstance();

    // ---- own profile and friend applications -----------------------------------
    void autoLogin(const im::LoginParam &param, Succ succ, Fail fail);
    void getSelfProfile();
    void setNickName(const QString &nickName, Succ succ, Fail fail);
    void setAllowType(int allowType, Succ succ, Fail fail);
    void doResponse(const QList<MyFriendResponse> &responses, FriendResultsOk succ, Fail fail);
    void acceptFriendApply(const QString &identifier, FriendResultsOk succ, Fail fail);
    void requestFriendList();
    void requestFriendListSuccess(Succ succ, Fail fail);
    void deletePendency(int kind, const QStringList &users, FriendResultsOk succ, Fail fail);
    int deleteRecommend(const QStringList &users, FriendResultsOk succ, Fail fail);

    // ---- system notices and the badge ------------------------------------------
    void requestSystemNotifyList();
    NotifyList systemNotifyModelArrayFromElem(const std::shared_ptr<im::Elem> &elem, const im::Message &message) const;
    // The unread messages of every conversation but the system one; 0 while
    // the chat store is not logged in.
    quint64 calUnreadCount() const;

    // ---- user-facing texts ------------------------------------------------------
    // An alert with one button "返回"; it stays until tapped.
    ui::AlertView *showAlert(const QString &title, const QString &message);
    // A buttonless "提示" that goes by itself after 1.5 seconds.
    ui::AlertView *showPrompt(const QString &message);
    void dissmissPrompt(ui::AlertView *alert);

    // ---- group loading (MyCommOperation+Group.cpp) ------------------------------
    // Refused while an earlier request is unanswered and under 30 seconds old.
    void requestGroupList();
    void requestGroupInfo(const QStringList &groupIds);
    void requestGroupMembers(const QString &groupId);

    // ---- group changes -----------------------------------------------------------
    void getGroupPublicInfo(const QString &groupId, GroupsOk succ, Fail fail);
    void joinGroup(const QString &groupId, const QString &msg, Succ succ, Fail fail);
    void quitGroup(const QString &groupId, Succ succ, Fail fail);
    void createPrivateGroup(const QStringList &members, const QString &groupName, CreatedOk succ, Fail fail);
    void createChatRoomGroup(const QStringList &members, const QString &groupName, CreatedOk succ, Fail fail);
    void createPublicGroup(const QStringList &members, const QString &groupName, CreatedOk succ, Fail fail);
    void inviteGroupMember(const QString &groupId, const QStringList &members, MemberResultsOk succ, Fail fail);
    void deleteGroup(const QString &groupId, Succ succ, Fail fail);
    void deleteGroupMember(const QString &groupId, const QStringList &members, MemberResultsOk succ, Fail fail);
    void modifyReciveMessageOpt(const QString &groupId, int opt, Succ succ, Fail fail);
    void modifyGroupAddOpt(const QString &groupId, int opt, Succ succ, Fail fail);
    void modifyGroupName(const QString &groupId, const QString &groupName, Succ succ, Fail fail);
    void modifyGroupIntroduction(const QString &groupId, const QString &introduction, Succ succ, Fail fail);
    void modifyGroupNotification(const QString &groupId, const QString &notification, Succ succ, Fail fail);
    void modifyGroupMemberInfoSetRole(const QString &groupId, const QString &user, int role, Succ succ, Fail fail);
    void modifyGroupMemberInfoSetSilence(const QString &groupId, const QString &user, quint32 stime, Succ succ,
                                         Fail fail);

private:
    MyCommOperation() = default;
    void createGroup(int kind, const QStringList &members, const QString &groupName, CreatedOk succ, Fail fail);
    void takeGroupList(const QList<im::GroupInfo> &groups);
    void takeGroupInfo(const QList<im::GroupInfo> &groups);
    void takeGroupMembers(const QString &groupId, const QList<im::GroupMember> &members);
};
