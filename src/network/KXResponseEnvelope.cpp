#include "network/KXResponseEnvelope.h"

#include <QVariantMap>

#include <limits>

namespace {

// The leading integer of a text, as a phone's text-to-integer reading gives
// it: blanks skipped, an optional sign, then digits; 0 without digits.
int leadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    qint64 value = 0;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        ++i;
    }
    return int(negative ? -value : value);
}

QVariantMap asMap(const QVariant &reply)
{
    if (reply.metaType().id() == QMetaType::QVariantMap)
        return reply.toMap();
    if (reply.metaType().id() == QMetaType::QVariantHash) {
        QVariantMap map;
        const QVariantHash hash = reply.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    return {};
}

} // namespace

int KXResponseEnvelope::code(const QVariant &reply)
{
    const QVariant value = asMap(reply).value(QStringLiteral("code"));
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return leadingInteger(value.toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return int(value.toLongLong());
    default:
        return 0;
    }
}

QString KXResponseEnvelope::message(const QVariant &reply)
{
    const QVariant value = asMap(reply).value(QStringLiteral("message"));
    if (value.metaType().id() != QMetaType::QString || value.toString().isEmpty())
        return QString();
    return value.toString();
}
