#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace fnd {

// Our own file format for records kept on disk: a versioned header and one
// self-describing value tree. Typed values keep their type across a round trip:
//   null (invalid QVariant) | bool | int32 (int) | int64 (qint64) | double |
//   string (QString) | bytes (QByteArray) | list (QVariantList) | map (QVariantMap)
// A record written by `encode` reads back equal, with the same types. Anything
// else (truncated, corrupted, foreign, from a newer version) reads as nothing.
//
// Layout, little-endian: "KXAR", u16 version, u16 flags (0), u32 CRC-32 of the
// body, u64 body size; then the body, one tagged value.
class KeyedArchive {
public:
    static constexpr quint16 Version = 1;
    static constexpr int MaxDepth = 256;

    // Fails, naming the place, on a value of another type (QPoint, a date, ...);
    // unsigned and narrower integers are stored as int32 or int64.
    static std::optional<QByteArray> encode(const QVariant &root, Error *error = nullptr);
    static std::optional<QVariant> decode(const QByteArray &archive);

    // Atomic: a failed or interrupted write leaves the old record whole.
    static bool writeFile(const QString &path, const QVariant &root, Error *error = nullptr);
    // Nothing when the file is missing or is not a sound archive.
    static std::optional<QVariant> readFile(const QString &path);

    static inline const QString ErrorDomain = QStringLiteral("fnd.KeyedArchive");
};

} // namespace fnd
