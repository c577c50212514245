/*
 * Keeps balances as one map, from user id to currency to amount, and the ledger as one list, each
 * under its own "guess." key of State. A user has no entry until the first move; before that,
 * balance() answers the starting amount.
 */
#include "GuessBook.h"

#include "AccountState.h"
#include "State.h"

namespace {

const QString kBalancesKey = QStringLiteral("guess.balances");
const QString kLedgerKey = QStringLiteral("guess.ledger");

} // namespace

namespace guessbook {

qint64 balance(const State &state, const QString &userId, const QString &currency)
{
    const QVariantMap user = state.value(kBalancesKey).toMap().value(userId).toMap();
    // Any currency other than "b" starts with StartA.
    const qint64 start = currency == QLatin1String("b") ? StartB : StartA;
    return user.value(currency, start).toLongLong();
}

void move(State &state, const QString &userId, const QString &currency, qint64 amount, const QString &kind)
{
    QVariantMap balances = state.value(kBalancesKey).toMap();
    QVariantMap user = balances.value(userId).toMap();
    // Going through balance() makes a first move count from the starting amount: charging 200 of
    // "b" stores 300. The sum isn't checked, so a caller that charges must compare the balance
    // first.
    user.insert(currency, balance(state, userId, currency) + amount);
    balances.insert(userId, user);
    state.setValue(kBalancesKey, balances);
    QVariantList moves = state.value(kLedgerKey).toList();
    moves.append(QVariantMap{{"user", userId}, {"currency", currency}, {"amount", amount}, {"kind", kind}});
    state.setValue(kLedgerKey, moves);
}

QVariantList ledger(const State &state)
{
    return state.value(kLedgerKey).toList();
}

QStringList persistentPrefixes()
{
    return {QStringLiteral("guess."), QStringLiteral("wallet."), QStringLiteral("news.itemshares")};
}

QString user(const ActionRegistry &registry, const State &state, const Request &request)
{
    return accountstate::envelopeSignedInId(registry, state, request);
}

} // namespace guessbook
