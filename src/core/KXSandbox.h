#pragma once

#include <QString>
#include <QVariant>

// The newer accessors of the sandbox layout (the same folders KXCommons
// knows): platform folders, folders made on demand, sizes in megabytes.
//
// Paths said to be "computed once" are computed once per sandbox root: the
// process normally has one root for its whole life, and a test that points
// the sandbox at a fresh folder gets the first-call behaviour there again.
class KXSandbox {
public:
    static QString cachePath();
    static QString cachesPath();
    static QString documentPath();
    // Documents/update; made and kept out of the backup on the first call.
    static QString updateFolderPath();
    // Makes the folder (and its parents) unless it is one already; with
    // skipBackup, the answer is that of marking it.
    static bool touchFolderByPathSkipBackup(const QString &path, bool skipBackup);
    static bool touchFolderByPath(const QString &path);
    static bool isFileExistAtPath(const QString &path);
    static double fileSizeAtPath(const QString &path); // megabytes
    static bool addSkipBackupAttributeToItemAtPath(const QString &path);

    // ---- further operations (reachable from downloaded scripts) ---------------
    static QString appPath();
    static QString docPath();
    static QString tempPath();
    // Anything there counts; otherwise a folder is made there.
    static bool touch(const QString &path);
    static bool removePath(const QString &path);
    // The last path component of a path text or a QUrl; a null text for anything else.
    static QString fileNameByPath(const QVariant &path);
    static QString picNameByPath(const QVariant &path);
    static QString userCachePath();
    static QString filePathInUserCacheByFileName(const QString &name);
    static void clearUserCache();
    static QString updateFolderPathWithoutTouched();
    static QString filePathInUpdateDocumentByFileName(const QString &name);
    static QString patchFolderPath();
    // A folder name holding "/" or ".." is refused (null text).
    static QString touchPatchSubFolderPathByFolder(const QString &folder);
    static QString videoFolderPath();
    static QString videoFolderPathWithoutTouhed();
    static QString filePathInVideoDocumentByFileName(const QString &name);
    // An item id holding "/" or ".." is refused (null text).
    static QString videoPathByItemId(const QString &itemId);
    static QString luaFolderPath();
    static QString luaFolderPathWithoutTouched();
    // A script name holding "/" or ".." is refused (null text).
    static QString filePathInLuaDocumentByFileName(const QString &name);
    static bool hasLocalLua();
    static void removeLuaFolder();
    static QString oldVideoFolderPath();
    static QString oldUpdateFolderPath();
    static QString oldLuaFolderPath();
    static void move2DocumentFile();
};
