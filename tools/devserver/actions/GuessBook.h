#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class ActionRegistry;
class State;
struct Request;

// The betting state the guess and wallet actions share until reset: each
// user's balances of the two currencies, their bet records, the claims of
// free-currency offers and a ledger of every move of currency.
//
// Every user starts with 10000 of currency "a" and 500 of "b". A move is
// {user, currency, amount (signed), kind: "stake", "payout", "refund",
// "claim"}.
namespace guessbook {

constexpr qint64 StartA = 10000;
constexpr qint64 StartB = 500;

qint64 balance(const State &state, const QString &userId, const QString &currency);
// Adds `amount` (negative to charge) and logs the move.
void move(State &state, const QString &userId, const QString &currency, qint64 amount, const QString &kind);
QVariantList ledger(const State &state);

// The keys of the state that a --state file keeps: balances, ledger,
// records, settlements, kept bet replies, claims and share reports.
QStringList persistentPrefixes();

// The signed-in user of the envelope, or "".
QString user(const ActionRegistry &registry, const State &state, const Request &request);

} // namespace guessbook
