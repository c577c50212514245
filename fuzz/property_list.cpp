// Property lists, XML and binary, as the bundle's files, the stored
// configuration and the response cache's information files are read. A list
// that reads must write in its own format and in binary (XML may refuse, with
// a reason, text it cannot hold, such as U+FFFF from a binary list); what is
// written must read back, and once written and read it must stay the same
// tree through every further write and read. (Trees, not bytes: libplist
// merges equal data objects of a binary list only when their addresses
// happen to hash alike, so equal trees can give different binary files.) A
// list that does not read says why.
#include "support/FuzzSupport.h"

#include "foundation/PropertyList.h"

#include <cmath>

namespace {

using fnd::PropertyList;

// Equal trees of equal types; a real that is not a number equals another one.
bool sameTree(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it) {
            if (!sameTree(it.value(), y.value(it.key())))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!sameTree(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    case QMetaType::Double:
        return a.toDouble() == b.toDouble() || (std::isnan(a.toDouble()) && std::isnan(b.toDouble()));
    default:
        return a == b;
    }
}

std::optional<QVariant> writtenAndRead(const QVariant &value, PropertyList::Format format, const char *name)
{
    fnd::Error error;
    const std::optional<QByteArray> bytes = PropertyList::toData(value, format, &error);
    FUZZ_CHECK(bytes, QStringLiteral("%1: %2\n%3").arg(name, error.localizedDescription(), fuzz::describe(value)));
    const std::optional<QVariant> reread = PropertyList::fromData(*bytes, &error);
    FUZZ_CHECK(reread, QStringLiteral("%1: %2\n%3").arg(name, error.localizedDescription(), QString::fromUtf8(*bytes)));
    return reread;
}

void checkRoundTrip(const QVariant &value, PropertyList::Format format, bool mustWrite)
{
    const char *name = format == PropertyList::Format::Xml ? "xml" : "binary";
    fnd::Error error;
    if (!mustWrite && !PropertyList::toData(value, format, &error)) {
        FUZZ_CHECK(!error.localizedDescription().isEmpty(), fuzz::describe(value));
        return;
    }
    const std::optional<QVariant> once = writtenAndRead(value, format, name);
    const std::optional<QVariant> twice = writtenAndRead(*once, format, name);
    FUZZ_CHECK(sameTree(*once, *twice),
               QStringLiteral("%1\nonce:  %2\ntwice: %3").arg(name, fuzz::describe(*once), fuzz::describe(*twice)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    fnd::Error error;
    PropertyList::Format format = PropertyList::Format::Xml;
    const std::optional<QVariant> value = PropertyList::fromData(input, &error, &format);
    if (!value) {
        FUZZ_CHECK(!error.localizedDescription().isEmpty(), QString::fromLatin1(input.toHex()));
        return 0;
    }
    FUZZ_CHECK(PropertyList::detectFormat(input) == format, QString::fromLatin1(input.left(16).toHex()));
    checkRoundTrip(*value, PropertyList::Format::Xml, format == PropertyList::Format::Xml);
    checkRoundTrip(*value, PropertyList::Format::Binary, true);
    return 0;
}
