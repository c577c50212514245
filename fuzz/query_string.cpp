// Parameter maps flattened into form fields and query strings, as both
// request stacks post them and the response cache keys them. The input is a
// JSON tree (anything but an object is put under one key). The same
// parameters held as hashes and string lists give the same text, both
// stacks give the same text, the text holds only unreserved characters,
// escapes and the separators, and each pair decodes back to its field and
// value.
#include "support/FuzzSupport.h"

#include "network/QueryStringPair.h"

#include "net/JSONSerialization.h"
#include "net/QueryString.h"

#include <QUrl>

namespace {

// The same tree in the other containers a caller may build it from.
QVariant asHashesAndStringLists(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantHash hash;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            hash.insert(it.key(), asHashesAndStringLists(it.value()));
        return hash;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        const bool allText = std::all_of(list.cbegin(), list.cend(),
                                         [](const QVariant &v) { return v.typeId() == QMetaType::QString; });
        if (allText && !list.isEmpty()) {
            QStringList texts;
            for (const QVariant &v : list)
                texts << v.toString();
            return texts;
        }
        QVariantList converted;
        for (const QVariant &v : list)
            converted << asHashesAndStringLists(v);
        return converted;
    }
    return value;
}

bool isWireCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
           || QStringLiteral("-_.~%[]=&").contains(c);
}

QString decoded(const QString &escaped) { return QUrl::fromPercentEncoding(escaped.toLatin1()); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QVariant> tree = net::json::parse(fuzz::bytes(data, size), true);
    if (!tree)
        return 0;
    const QVariantMap parameters = tree->typeId() == QMetaType::QVariantMap
        ? tree->toMap()
        : QVariantMap{{QStringLiteral("params"), *tree}};

    const QString text = net::queryString(parameters);
    const QVariantHash converted = asHashesAndStringLists(parameters).toHash();
    QVariantMap convertedTop;
    for (auto it = converted.cbegin(); it != converted.cend(); ++it)
        convertedTop.insert(it.key(), it.value());
    FUZZ_CHECK(net::queryString(convertedTop) == text, text + "\n" + net::queryString(convertedTop));
    FUZZ_CHECK(QueryStringFromParametersWithEncoding(parameters) == text, text);
    for (const QChar c : text)
        FUZZ_CHECK(isWireCharacter(c), text);

    const QList<net::QueryPair> pairs = net::queryPairs(parameters);
    FUZZ_CHECK(pairs.isEmpty() ? text.isEmpty() : text.split(u'&').size() == pairs.size(), text);
    for (const net::QueryPair &pair : pairs) {
        const QString encoded = pair.urlEncoded();
        const qsizetype equals = encoded.indexOf(u'=');
        const QString value = net::textOf(pair.value);
        FUZZ_CHECK((equals < 0) == value.isNull(), encoded);
        // Text that is not valid UTF-16 (a lone surrogate from a JSON escape)
        // cannot travel as UTF-8 unchanged; everything else must.
        if (pair.field.isValidUtf16())
            FUZZ_CHECK(decoded(encoded.left(equals)) == pair.field, encoded + "\n" + pair.field);
        if (equals >= 0 && value.isValidUtf16())
            FUZZ_CHECK(decoded(encoded.mid(equals + 1)) == value, encoded + "\n" + value);
    }
    return 0;
}
