#pragma once

#include <QString>
#include <QVariantMap>

// The envelopes of bets whose outcome the app never learnt (the reply was
// lost or unreadable). Such a bet is sent again in its first envelope, byte
// for byte, so that the server, which answers an envelope it has seen with
// its first reply, charges the stake once. Kept in the user defaults (without
// the login token), so a bet cut off by the app's end is still known at the
// next start.
// Main thread only.
namespace KXBetReplay {

// The envelope to post: a kept one of the same user, route and parameters,
// else `fresh`, which is kept until the outcome is known.
QVariantMap envelopeFor(const QString &route, const QVariantMap &fresh);
// The outcome of the bet in this envelope is known: forget it.
void settle(const QString &route, const QVariantMap &envelope);
int keptCount();
void clear();

} // namespace KXBetReplay
