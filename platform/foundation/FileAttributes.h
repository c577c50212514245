#pragma once

#include "foundation/Error.h"

#include <QString>

namespace fnd {

// Marks on files and folders that the platform keeps beside their content.
//
// Exclusion from backup is the extended attribute "user.kx.skip-backup" set
// to "1". Where the file system or the kind of item takes no user attributes,
// the mark is a hidden empty file beside the item (".<name>.kx-skip-backup"),
// so the answer stays the same either way.
class FileAttributes {
public:
    // False, changing nothing, when nothing exists at the path (a dangling
    // link included) or when the mark cannot be set.
    static bool setExcludedFromBackup(const QString &path, bool excluded = true, Error *error = nullptr);
    // False when nothing exists at the path.
    static bool isExcludedFromBackup(const QString &path);

    static inline const char *const SkipBackupAttribute = "user.kx.skip-backup";
    static inline const QString ErrorDomain = QStringLiteral("fnd.FileAttributes");
};

} // namespace fnd
