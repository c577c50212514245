#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace fnd {

// Writes zip archives (minizip, deflated) for the packages the build makes
// and tests publish. Every entry carries the same fixed date, so the same
// entries always give the same bytes, and with them the same digest and
// signature.
class ZipWriter {
public:
    struct Entry {
        QString name; // relative, "/"-separated ("folder/file.lua")
        QByteArray data;
    };
    static inline const QString ErrorDomain = QStringLiteral("fnd.zipwriter");

    // Replaces the file. Fails, leaving no archive, when it cannot be written.
    static bool write(const QString &path, const QList<Entry> &entries, Error *error = nullptr);
};

} // namespace fnd
