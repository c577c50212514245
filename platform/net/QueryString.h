#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// How nested parameters travel as flat form fields and query strings:
// {"params": {"id": 7, "tags": ["a", "b"]}} becomes the fields "params[id]",
// "params[tags][]" and "params[tags][]", keys taken in case-insensitive order
// at every level so the same parameters always give the same text.
namespace net {

// One flat field. The value is whatever the map held (text, number, flag,
// data); an invalid or null value is a field with no value.
struct QueryPair {
    QString field;
    QVariant value;

    // "field=value", both percent-encoded from UTF-8; a field without a value
    // is the encoded field alone. Brackets stay in the field, not in the value.
    QString urlEncoded() const;
};

// The pairs of a value under a name (a null prefix: the top level). A map
// gives one pair per entry ("prefix[key]"), a list one per element
// ("prefix[]"), a set of texts one per element under the prefix itself,
// anything else one pair.
QList<QueryPair> queryPairs(const QString &prefix, const QVariant &value);
inline QList<QueryPair> queryPairs(const QVariantMap &parameters) { return queryPairs(QString(), parameters); }

// The encoded pairs joined by "&".
QString queryString(const QList<QueryPair> &pairs);
inline QString queryString(const QVariantMap &parameters) { return queryString(queryPairs(parameters)); }

// Every character but A-Z, a-z, 0-9, "-", "_", ".", "~" (and, in a field
// name, "[" and "]") as "%XX" per UTF-8 byte, upper-case hexadecimal.
QString percentEscapeField(const QString &text);
QString percentEscapeValue(const QString &text);

// The text a value travels as: texts as they are, numbers in decimal, flags
// as "1"/"0"; a null text for an invalid or null value.
QString textOf(const QVariant &value);
bool isNullValue(const QVariant &value);

} // namespace net
