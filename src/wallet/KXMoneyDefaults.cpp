/*
 * Stores and looks up the two currencies' names and the key in use through the standard user
 * defaults. Values from replies are type-checked before they are written, and a key is checked
 * again when read, so callers get a usable key or an empty text. The store functions leave the old
 * value in place when a reply brings nothing fit to keep.
 */
#include "wallet/KXMoneyDefaults.h"

#include "guess/KXRequestManager+Guess.h"

#include "network/KXResponse.h"

#include "foundation/UserDefaults.h"

#include <QVariantMap>

namespace {

const QString kBalanceSuffix = QStringLiteral("_coins");
const QString kCurrencyType = QStringLiteral("currency_type");

} // namespace

namespace KXMoneyDefaults {

bool isCurrencyKey(const QString &key)
{
    return key == QLatin1String("a") || key == QLatin1String("b");
}

QString currencyInUse()
{
    const QString key = fnd::UserDefaults::standard().stringForKey(UseTypeKey);
    return isCurrencyKey(key) ? key : QString();
}

QString displayName(const QString &key)
{
    if (!isCurrencyKey(key))
        return {};
    return fnd::UserDefaults::standard().stringForKey(NameKeyPrefix + key);
}

QString balanceField(const QString &key)
{
    return isCurrencyKey(key) ? key + kBalanceSuffix : QString();
}

void storeDisplayNames(const QVariant &names)
{
    if (names.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = names.toMap();
    for (const QString &key : {QStringLiteral("a"), QStringLiteral("b")}) {
        const QVariant name = map.value(key);
        // Trimming only decides whether the name is blank; the text itself is kept with its
        // spaces, so "  " is skipped but " x " is stored as it came.
        if (name.typeId() == QMetaType::QString && !name.toString().trimmed().isEmpty())
            fnd::UserDefaults::standard().setObject(name.toString(), NameKeyPrefix + key);
    }
}

void storeCurrencyInUse(const QVariant &reply)
{
    // A missing or mistyped level turns into an empty map, so the lookup ends in an invalid value
    // and nothing is written.
    const QVariant type = reply.toMap().value(QStringLiteral("data")).toMap().value(kCurrencyType);
    if (type.typeId() == QMetaType::QString && isCurrencyKey(type.toString()))
        fnd::UserDefaults::standard().setObject(type.toString(), UseTypeKey);
}

void refreshCurrencyInUse()
{
    KXRequestManagerGuess::bet_myBetMoneyUse(
        [](const KXResponse &response, int) { storeCurrencyInUse(response.map()); }, {});
}

} // namespace KXMoneyDefaults
