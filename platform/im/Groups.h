#pragma once

#include "im/Callbacks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace im {

class Session;

// One group: a room of the chat server's group service.
struct GroupInfo {
    QString groupId;
    QString groupName;
    QString groupType; // "Private", "Public" or "ChatRoom"
    QString introduction;
    QString notification;
    QString owner;
    quint32 memberNum = 0;
};

struct GroupMember {
    QString member;
    int role = 0; // a GroupRole
    bool operator==(const GroupMember &) const = default;
};

// How one member of an invitation or removal fared: 1 done, 0 not.
struct MemberResult {
    QString member;
    int status = 0;
    bool operator==(const MemberResult &) const = default;
};

enum GroupRole { RoleMember = 200, RoleAdmin = 300, RoleOwner = 400 };

// The logged-in account's groups, a handle on its session like
// Conversation. A private group takes only those invited; a public one is
// listed and taken by invitation; a chat room is listed and open to all.
class Groups {
public:
    using InfoOk = std::function<void(const QList<GroupInfo> &)>;
    using MembersOk = std::function<void(const QList<GroupMember> &)>;
    using ResultsOk = std::function<void(const QList<MemberResult> &)>;
    using CreatedOk = std::function<void(const QString &groupId)>;

    Groups() = default;
    explicit Groups(std::weak_ptr<Session> session) : m_session(std::move(session)) {}

    // The groups this account made or joined (kept in its private storage).
    void getGroupList(InfoOk ok, Fail fail) const;
    void getGroupInfo(const QStringList &groupIds, InfoOk ok, Fail fail) const;
    // What anybody may learn: no owner, no member count of members only.
    void getGroupPublicInfo(const QStringList &groupIds, InfoOk ok, Fail fail) const;
    void getGroupMembers(const QString &groupId, MembersOk ok, Fail fail) const;

    void joinGroup(const QString &groupId, const QString &message, Succ ok, Fail fail) const;
    void quitGroup(const QString &groupId, Succ ok, Fail fail) const;
    void createPrivateGroup(const QStringList &members, const QString &name, CreatedOk ok, Fail fail) const;
    void createPublicGroup(const QStringList &members, const QString &name, CreatedOk ok, Fail fail) const;
    void createChatRoomGroup(const QStringList &members, const QString &name, CreatedOk ok, Fail fail) const;
    void inviteGroupMember(const QString &groupId, const QStringList &members, ResultsOk ok, Fail fail) const;
    void deleteGroupMember(const QString &groupId, const QStringList &members, ResultsOk ok, Fail fail) const;
    void deleteGroup(const QString &groupId, Succ ok, Fail fail) const; // dissolves it

    void modifyGroupName(const QString &groupId, const QString &name, Succ ok, Fail fail) const;
    void modifyGroupIntroduction(const QString &groupId, const QString &text, Succ ok, Fail fail) const;
    void modifyGroupNotification(const QString &groupId, const QString &text, Succ ok, Fail fail) const;
    void modifyGroupMemberInfoSetRole(const QString &groupId, const QString &user, int role, Succ ok,
                                      Fail fail) const;

    // Takes the member's voice for stime seconds' worth; 0 gives it back.
    void modifyGroupMemberInfoSetSilence(const QString &groupId, const QString &user, quint32 stime, Succ ok,
                                         Fail fail) const;
    // 0 nobody may ask, 1 by invitation, 2 anybody may come in.
    void modifyGroupAddOpt(const QString &groupId, int opt, Succ ok, Fail fail) const;
    // This account's own choice for the group's messages, kept locally.
    void modifyReciveMessageOpt(const QString &groupId, int opt, Succ ok, Fail fail) const;
    int getReciveMessageOpt(const QString &groupId) const;

private:
    enum class Kind { Private, Public, ChatRoom };
    void create(Kind kind, const QStringList &members, const QString &name, CreatedOk ok, Fail fail) const;
    std::shared_ptr<Session> session(const Fail &fail) const;

    std::weak_ptr<Session> m_session;
};

} // namespace im
