#pragma once

#include <QString>

// File-system sizes for the cache-size display and the download folders, the
// merge-move of one folder tree into another and the device's free space.
// Sizes are byte counts; nothing here fails loudly (unreadable counts as 0).
class NSFileManagerUtils {
public:
    // The entry itself, a final symbolic link not followed.
    static qint64 fileSizeAtPath(const QString &path);
    // A folder's recursive size (its own entry not counted), else fileSizeAtPath.
    static qint64 folderSizeAtPath(const QString &path);
    // Merges the source tree into the destination: files replace same-named
    // ones, other destination files stay, the emptied source root stays.
    static void moveAllItemsFromPath(const QString &source, const QString &destination);
    // Free bytes of the volume that holds the application's data, or those
    // the device description fixes.
    static qint64 GetDiskFreeSpaceEx();

private:
    static qint64 _folderSizeAtPath(const char *path);
};
