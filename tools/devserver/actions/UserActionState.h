#pragma once

#include <QString>

class State;
struct Request;

// What "useraction.add", "userfav.add" and "userfav.delete" keep until reset,
// for the actions that answer counts and flags of the same targets. Targets
// are named by target_type ("0" a post or news item, "1" a comment) and
// target_id; actions are "0" like and "1" dislike.
namespace useraction {

// Who a request speaks for: the envelope's userId, or for a guest its device
// (likes need no login).
QString requester(const Request &request);

// How many likes or dislikes were added to the target since the last reset;
// a reader adds it to the target's own starting count.
int addedCount(const State &state, const QString &targetType, const QString &targetId, const QString &action);
// "1" when the requester has liked (action "0") or disliked ("1") the target, else "0".
QString actedFlag(const State &state, const Request &request, const QString &targetType, const QString &targetId,
                  const QString &action);
// "1" while the target is among the requester's favourites, else "0".
QString favouriteFlag(const State &state, const Request &request, const QString &targetType,
                      const QString &targetId);

} // namespace useraction
