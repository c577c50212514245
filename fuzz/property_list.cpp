// Property lists, XML and binary, as the bundle's files, the stored
// configuration and the response cache's information files are read. A list
// that reads must write in its own format and in binary (XML may refuse, with
// a reason, text it cannot hold, such as a NUL from a binary list), and what
// is written must read back and write the same bytes again; a list that does
// not read says why.
#include "support/FuzzSupport.h"

#include "foundation/PropertyList.h"

namespace {

using fnd::PropertyList;

void checkRoundTrip(const QVariant &value, PropertyList::Format format, bool mustWrite)
{
    const char *name = format == PropertyList::Format::Xml ? "xml" : "binary";
    fnd::Error error;
    const std::optional<QByteArray> first = PropertyList::toData(value, format, &error);
    if (!first && !mustWrite) {
        FUZZ_CHECK(!error.localizedDescription().isEmpty(), fuzz::describe(value));
        return;
    }
    FUZZ_CHECK(first, QStringLiteral("%1: %2\n%3").arg(name, error.localizedDescription(), fuzz::describe(value)));
    const std::optional<QVariant> reread = PropertyList::fromData(*first, &error);
    FUZZ_CHECK(reread, QStringLiteral("%1: %2\n%3").arg(name, error.localizedDescription(), QString::fromUtf8(*first)));
    const std::optional<QByteArray> second = PropertyList::toData(*reread, format, &error);
    FUZZ_CHECK(second && *second == *first,
               QStringLiteral("%1\nfirst:  %2\nsecond: %3").arg(name, fuzz::describe(value), fuzz::describe(*reread)));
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
