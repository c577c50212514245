// Our keyed-archive files (records kept on disk). The input is read twice:
// as a whole file, and with its header made sound (magic, version, size,
// checksum) around its body (the input past a header, or all of it), so
// mutations reach the value reader instead of dying at the checksum. Whatever reads must encode, and its
// encoding must read back and encode to the same bytes.
#include "support/FuzzSupport.h"

#include "foundation/KeyedArchive.h"

#include <QtEndian>

#include <zlib.h>

namespace {

using fnd::KeyedArchive;

template <typename T> void put(QByteArray &out, T value)
{
    const T le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

QByteArray withSoundHeader(const QByteArray &body)
{
    QByteArray file("KXAR");
    put<quint16>(file, KeyedArchive::Version);
    put<quint16>(file, 0);
    put<quint32>(file, quint32(crc32(0L, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
    put<quint64>(file, quint64(body.size()));
    return file + body;
}

void check(const QByteArray &file)
{
    const std::optional<QVariant> value = KeyedArchive::decode(file);
    if (!value)
        return;
    fnd::Error error;
    const std::optional<QByteArray> encoded = KeyedArchive::encode(*value, &error);
    FUZZ_CHECK(encoded, error.localizedDescription() + "\n" + fuzz::describe(*value));
    const std::optional<QVariant> reread = KeyedArchive::decode(*encoded);
    FUZZ_CHECK(reread, fuzz::describe(*value));
    FUZZ_CHECK(reread->typeId() == value->typeId(), fuzz::describe(*value) + "\n" + fuzz::describe(*reread));
    const std::optional<QByteArray> again = KeyedArchive::encode(*reread);
    FUZZ_CHECK(again && *again == *encoded, fuzz::describe(*value) + "\n" + fuzz::describe(*reread));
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
    check(input);
    constexpr qsizetype headerSize = 20;
    check(withSoundHeader(input.startsWith("KXAR") ? input.mid(headerSize) : input));
    return 0;
}
