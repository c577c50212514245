#pragma once

#include "foundation/Error.h"

#include <QObject>
#include <QString>

#include <functional>

namespace fnd {

// Unpacks zip archives (minizip) and 7z archives (libarchive) into a folder.
// Archives come from servers, so every entry must stay inside the folder: an
// archive holding a ".." component, an absolute path, a symbolic or hard link,
// or an entry that would be written through a link already in the folder is
// refused as a whole, before anything is written. Damaged archives (truncated,
// failed checksums) fail with an error; files written before the damage was
// met stay behind.
class ArchiveExtractor {
public:
    enum class Format { Automatic, Zip, SevenZip };
    enum ErrorCode {
        CannotOpen = 1,    // missing or unreadable file
        UnknownFormat = 2, // neither zip nor 7z
        UnsafeEntry = 3,   // an entry would leave the folder
        Damaged = 4,       // truncated or corrupt archive
        WriteFailed = 5,   // the folder could not be written
        Unsupported = 6,   // encrypted entries, devices and the like
        MissingEntry = 7,  // the archive holds no file of the asked name
    };
    static inline const QString ErrorDomain = QStringLiteral("fnd.archive");

    using Completion = std::function<void(bool succeeded, const Error &error)>;

    // Extracts on a background thread; the completion runs once, on the main
    // thread. With a context, the completion is skipped if the context has
    // been destroyed by then.
    static void extract(const QString &archivePath, const QString &destination, Completion completion,
                        QObject *context = nullptr, Format format = Format::Automatic);
    // The same work on the caller's thread, for callers already on a background queue.
    static bool extractSync(const QString &archivePath, const QString &destination, Error *error = nullptr,
                            Format format = Format::Automatic);
    // One file entry of a 7z archive, named exactly `entryName`, into the file
    // `outPath`, on the caller's thread. The file is replaced atomically: a
    // damaged entry or a missing one leaves whatever was at outPath before.
    // The entry's name only picks it; nothing is written at that name.
    static bool extractEntrySync(const QString &archivePath, const QString &entryName, const QString &outPath,
                                 Error *error = nullptr);
};

} // namespace fnd
