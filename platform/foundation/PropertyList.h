#pragma once

#include "foundation/AtomicFile.h"
#include "foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace fnd {

// Property lists (XML and binary) to and from QVariant trees:
//   dict -> QVariantMap, array -> QVariantList, string -> QString,
//   integer -> qint64, real -> double, true/false -> bool,
//   date -> QDateTime (UTC), data -> QByteArray.
// A damaged list reads as nothing, with an error that names the place
// ("integer 'x' is not a number at root.MainFrame[3] (line 12)").
class PropertyList {
public:
    enum class Format { Xml, Binary };

    static std::optional<QVariant> fromData(const QByteArray &data, Error *error = nullptr,
                                            Format *format = nullptr);
    static std::optional<QVariant> readFile(const QString &path, Error *error = nullptr,
                                            Format *format = nullptr);

    // Fails, naming the place, on a value a property list cannot hold (a null,
    // a QPoint, an integer beyond 64 bits, a date out of range).
    static std::optional<QByteArray> toData(const QVariant &root, Format format, Error *error = nullptr);
    // Atomic: a failed or interrupted write leaves the old file whole.
    static bool writeFile(const QString &path, const QVariant &root, Format format,
                          Error *error = nullptr, AtomicFile::Access access = AtomicFile::Access::Keep);

    // The tree as reading it back would give it (int -> qint64, QStringList ->
    // QVariantList, local dates -> UTC, ...), or nothing when it cannot be stored.
    static std::optional<QVariant> normalized(const QVariant &value, Error *error = nullptr);

    // Binary when the data starts with the binary signature, XML when it starts
    // with markup, nothing otherwise. Looks at the first bytes only.
    static std::optional<Format> detectFormat(const QByteArray &data);

    static inline const QString ErrorDomain = QStringLiteral("fnd.PropertyList");
};

} // namespace fnd
