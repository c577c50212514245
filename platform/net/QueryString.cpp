/*
 * Flattens nested variants into field and value pairs and encodes them as query text. A recursive
 * walk extends the field name at each map or list and adds a pair at each plain value. Each pair
 * is then escaped, the field by a looser rule than the value, and the results are joined in the
 * order of the walk.
 */
#include "net/QueryString.h"

#include <QSet>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace net {
namespace {

bool isMap(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::QVariantMap || id == QMetaType::QVariantHash;
}

bool isList(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::QVariantList || id == QMetaType::QStringList;
}

// Matches only a set of QString; a set of another element type is treated as a single plain value.
bool isSet(const QVariant &value) { return value.metaType() == QMetaType::fromType<QSet<QString>>(); }

QStringList sortedKeys(QStringList keys)
{
    // QVariantMap keys arrive in case-sensitive order, so keys that differ
    // only in case keep a fixed order under the stable sort.
    std::stable_sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return keys;
}

QString nested(const QString &prefix, const QString &key)
{
    // Tests for null, not empty: an empty but non-null prefix gives "[key]". Passing both texts in
    // one arg() call keeps a "%2" inside the prefix from being replaced.
    return prefix.isNull() ? key : QStringLiteral("%1[%2]").arg(prefix, key);
}

// Names grow on the way down: under "a", a list holding the map {"b": 1} passes "a[]" on and ends
// as the field "a[][b]". An empty map, list or set adds no pair at all.
void appendPairs(QList<QueryPair> &out, const QString &prefix, const QVariant &value)
{
    if (isMap(value)) {
        const QVariantMap map = value.metaType().id() == QMetaType::QVariantMap
            ? value.toMap()
            : [&] {
                  // Going through a map gives the hash's keys a fixed order, which sortedKeys()
                  // relies on for keys differing only in case.
                  QVariantMap m;
                  const QVariantHash hash = value.toHash();
                  for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                      m.insert(it.key(), it.value());
                  return m;
              }();
        for (const QString &key : sortedKeys(map.keys()))
            appendPairs(out, nested(prefix, key), map.value(key));
    } else if (isList(value)) {
        const QString name = QStringLiteral("%1[]").arg(prefix);
        for (const QVariant &element : value.toList())
            appendPairs(out, name, element);
    } else if (isSet(value)) {
        QStringList elements = value.value<QSet<QString>>().values();
        // A set has no fixed order, so it is sorted to give the same text each time.
        elements.sort();
        for (const QString &element : elements)
            appendPairs(out, prefix, element);
    } else {
        out.append(QueryPair{prefix, value});
    }
}

} // namespace

// A null QString held in a variant is not null here: it travels as "field=", while an invalid
// variant travels as "field".
bool isNullValue(const QVariant &value)
{
    return !value.isValid() || value.metaType().id() == QMetaType::Nullptr;
}

QString textOf(const QVariant &value)
{
    if (isNullValue(value))
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        // Handled apart because QVariant would turn a flag into "true" or "false".
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

namespace {

// Must match the characters QUrl::toPercentEncoding() leaves alone; otherwise the shortcut and the
// full encoding would disagree on the same text.
bool isUnreserved(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
           || c == u'_' || c == u'.' || c == u'~';
}

// Most names and values of a request have nothing to escape: they stay as
// they are, without a round trip through UTF-8.
bool needsNoEscape(const QString &text, bool brackets)
{
    return std::all_of(text.cbegin(), text.cend(), [brackets](QChar c) {
        return isUnreserved(c.unicode()) || (brackets && (c == u'[' || c == u']'));
    });
}

} // namespace

// Brackets stay readable here: "a b[c]" becomes "a%20b[c]", while percentEscapeValue() would give
// "a%20b%5Bc%5D".
QString percentEscapeField(const QString &text)
{
    if (!text.isEmpty() && needsNoEscape(text, true))
        return text;
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "[]"));
}

QString percentEscapeValue(const QString &text)
{
    if (!text.isEmpty() && needsNoEscape(text, false))
        return text;
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString QueryPair::urlEncoded() const
{
    const QString name = percentEscapeField(field);
    if (isNullValue(value))
        return name;
    // The "=" is written even when the text is empty, which keeps an empty value distinct from no
    // value.
    return name + QLatin1Char('=') + percentEscapeValue(textOf(value));
}

QList<QueryPair> queryPairs(const QString &prefix, const QVariant &value)
{
    QList<QueryPair> out;
    appendPairs(out, prefix, value);
    return out;
}

// Keeps the order of the pairs and any repeated fields, as list elements share one name; no pairs
// give an empty text.
QString queryString(const QList<QueryPair> &pairs)
{
    QStringList parts;
    parts.reserve(pairs.size());
    for (const QueryPair &pair : pairs)
        parts.append(pair.urlEncoded());
    return parts.join(QLatin1Char('&'));
}

} // namespace net
