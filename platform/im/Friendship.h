#pragma once

#include "im/Callbacks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace im {

class Session;

// The account's own profile: its nickname (the user nickname it publishes)
// and whom it takes friend requests from (kept in private storage).
struct SelfProfile {
    QString nickname;
    int allowType = 0;
};

// A friend request not answered yet.
struct Pendency {
    QString identifier;
    qint64 timestamp = 0;
};

// How one user of a list operation fared: 0, or an ErrorCode.
struct FriendResult {
    QString identifier;
    int code = 0;
    bool operator==(const FriendResult &) const = default;
};

// Friends, friend requests, recommendations and the black list of the
// logged-in account, a handle on its session like Conversation: one kept
// past the logout answers NotLoggedIn. Callbacks run on the main thread.
class Friendship {
public:
    enum PendencyKind { ComeIn = 1, SendOut = 2 };
    using ProfileOk = std::function<void(const SelfProfile &)>;
    using PendencyOk = std::function<void(const QList<Pendency> &)>;
    using ResultsOk = std::function<void(const QList<FriendResult> &)>;
    using UsersOk = std::function<void(const QStringList &)>;

    Friendship() = default;
    explicit Friendship(std::weak_ptr<Session> session) : m_session(std::move(session)) {}

    void getSelfProfile(ProfileOk ok, Fail fail) const;
    void setNickName(const QString &nickname, Succ ok, Fail fail) const;
    void setAllowType(int allowType, Succ ok, Fail fail) const;

    // Requests to us (ComeIn) or from us (SendOut) still open.
    void getPendencyList(int kind, PendencyOk ok, Fail fail) const;
    // Drops open requests: refuses those to us, withdraws ours.
    void deletePendency(int kind, const QStringList &users, ResultsOk ok, Fail fail) const;

    // Recommended users, kept in private storage.
    void getRecommendList(UsersOk ok, Fail fail) const;
    void deleteRecommend(const QStringList &users, ResultsOk ok, Fail fail) const;

    // Removes the users from the roster, ending both subscriptions.
    void delFriend(const QStringList &users, ResultsOk ok, Fail fail) const;

    // The black list: blocked users neither reach us nor are reached.
    void addBlackList(const QStringList &users, ResultsOk ok, Fail fail) const;
    void delBlackList(const QStringList &users, ResultsOk ok, Fail fail) const;
    void getBlackList(UsersOk ok, Fail fail) const;

private:
    std::shared_ptr<Session> session(const Fail &fail) const;

    std::weak_ptr<Session> m_session;
};

} // namespace im
