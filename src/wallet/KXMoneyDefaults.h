#pragma once

#include <QString>
#include <QVariant>

// The user defaults through which the screens find the two currencies:
// "moneyUseType" (the currency key the guessing screens work in) and
// "moxmoney" + key (a currency's display name). A currency key is "a" or
// "b"; any other key finds nothing.
namespace KXMoneyDefaults {

inline const QString UseTypeKey = QStringLiteral("moneyUseType");
inline const QString NameKeyPrefix = QStringLiteral("moxmoney");

bool isCurrencyKey(const QString &key);
// The stored currency key, or "" when none (or no valid one) is stored.
QString currencyInUse();
// The display name stored for the key, or "".
QString displayName(const QString &key);
// "a_coins" or "b_coins"; "" for any other key.
QString balanceField(const QString &key);

// Keeps the non-empty texts under "a" and "b" of the names as display names.
void storeDisplayNames(const QVariant &names);
// Keeps `data.currency_type` of a bet.checkcorrency reply when it is a
// currency key; anything else leaves the stored key.
void storeCurrencyInUse(const QVariant &reply);
// Asks the guess server which currency bets use and keeps the answer.
void refreshCurrencyInUse();

} // namespace KXMoneyDefaults
