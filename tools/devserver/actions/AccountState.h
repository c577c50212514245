#pragma once

#include <QString>
#include <QVariantMap>

class ActionRegistry;
class State;
struct Request;

// What the account actions keep, for the actions that show a user's name
// beside what the user wrote.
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

} // namespace accountstate
