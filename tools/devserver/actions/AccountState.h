#pragma once

#include <QString>

class ActionRegistry;
class State;

// What the account actions keep, for the actions that show a user's name
// beside what the user wrote.
namespace accountstate {

// The nickname of the account with that user id (the sample account's or a
// registered one's), or an empty text when no account has the id.
QString nickname(const ActionRegistry &registry, const State &state, const QString &userId);

} // namespace accountstate
