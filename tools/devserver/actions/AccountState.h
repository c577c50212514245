#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class ActionRegistry;
class State;
struct Request;

// The one store of users the server keeps until reset: the accounts (login
// names, passwords, profiles; actions/account.cpp) and who follows and
// black-lists whom (actions/usercenter.cpp). Every action that names,
// shows or relates users reads it through these functions.
//
// Sample users, always there: 10001 "sample" (the profile of user.login's
// sample file) to 10008 and 10010 to 10030, each with the password
// "kx123456" and its id as im_id, except 10005, which has no im_id; 10007
// has privilege "1". 10001 follows 23 users (10002 and 10003, who follow it
// back, and 10010 to 10030); its fans are 10002, 10003, 10004 (on 10001's
// black list) and 10006 (not followed back).
namespace accountstate {

// The nickname of the account with that user id (the sample account's or a
// registered one's), or an empty text when no account has the id.
QString nickname(const ActionRegistry &registry, const State &state, const QString &userId);
// The account's user record (user_id, nickname, sex, avatar, ...), or an
// empty map when no account has the id.
QVariantMap user(const ActionRegistry &registry, const State &state, const QString &userId);
// The id of the account a request's userid/token (or envelope) pair signs
// in, or an empty text.
QString signedInId(const ActionRegistry &registry, const State &state, const Request &request);
// The same from the envelope's userId/userToken alone, for actions whose
// own parameters name another user ("userid" of a user list).
QString envelopeSignedInId(const ActionRegistry &registry, const State &state, const Request &request);
// Merges the changes into the account's user record; false when no account
// has the id.
bool updateUser(const ActionRegistry &registry, State &state, const QString &userId, const QVariantMap &changes);
// The id of the account whose login name (or phone) and password digest
// (lower-case MD5) are those given, or an empty text.
QString idWithPassword(const ActionRegistry &registry, const State &state, const QString &name,
                       const QString &passwordDigest);
// True when another account than `userId` has that nickname, or the server
// keeps it for itself.
bool nicknameTakenByOther(const ActionRegistry &registry, const State &state, const QString &userId,
                          const QString &nickname);

} // namespace accountstate

namespace followstate {

// Whom the user follows, in the order they were followed.
QStringList follows(const State &state, const QString &userId);
// Who follows the user, in the order they followed.
QStringList fans(const State &state, const QString &userId);
bool isFollowing(const State &state, const QString &follower, const QString &followed);
// Both follow each other: chat friends.
bool areFriends(const State &state, const QString &a, const QString &b);
// Whom the user has black-listed.
QStringList blackList(const State &state, const QString &userId);
bool isBlack(const State &state, const QString &owner, const QString &other);
void follow(State &state, const QString &follower, const QString &followed);
void unfollow(State &state, const QString &follower, const QString &followed);
void setBlack(State &state, const QString &owner, const QString &other, bool black);

} // namespace followstate
