#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace ui {
class View;
}

// The helpers every subsystem leans on: the emptiness test that guards values
// from server records and user defaults, small text rules, read marks of
// articles, and where each kind of file lives in the sandbox (which folders
// are made on demand and kept out of the device backup), with the cache size
// shown to the user and the clearing of the cache.
class KXCommons {
public:
    // ---- values and texts ------------------------------------------------------
    // Nothing, the null object, an empty collection, or a text that is empty or
    // one of the null markers "null", "(null)", "<null>" once blanks are removed.
    static bool judgeNil(const QVariant &value);
    // The value's "%@" text; the empty text for nothing, the null object and empty collections.
    static QString getRealString(const QVariant &value);
    // "他" for "1", "她" for "2", "ta" otherwise.
    static QString getSexByValue(const QString &sex);
    // The like buttons' tap: scale to 1.3 and back (0.3 s each, or at once
    // without animation), the view selected on the way back (when it is a
    // control), then the completion.
    static void buttonClickAnimation(ui::View *view, bool useAnim, std::function<void()> completion);
    static bool checkHaveRead(const QString &articleId);
    static void setHaveRead(const QString &articleId);
    // The video code's trace hook; deliberately silent.
    static void videoLog(const QString &text);
    // The part after the last "/"; nothing (a null text) when the address is empty.
    static QString getOtherFileNameByUrlPath(const QString &urlPath);
    // As getOtherFileNameByUrlPath, with a trailing "gif" turned into "jpg".
    static QString getPicNameByUrlPath(const QString &urlPath);

    // ---- files and folders -----------------------------------------------------
    static bool isFileExistAtPath(const QString &path);
    static qint64 fileSizeAtPath(const QString &path);     // bytes
    static double folderSizeAtPath(const QString &path);   // megabytes
    // Names of the folder's direct entries whose extension is exactly `type`.
    static QStringList getFilenamelistOfType(const QString &type, const QString &dirPath);

    static QString getLibraryCachesPath();                  // Caches/userCache, not created
    static QString getLibraryOtherFilePath();               // the same, created
    static QString getLibraryOtherFilePathByFileName(const QString &name);
    static QString getCacheDataWithName(const QString &name);
    static QString getUpdateCachePath();                    // Documents/update
    static QString getFileInUpdateCachePathWithName(const QString &name);
    // Documents/patch/<folder>; a folder name holding "/" or ".." is refused (null text).
    static QString getPatchPathWithFolder(const QString &folder);
    static QString getLibraryVideoPath();                   // Documents/video
    static QString getVideoCacheWithName(const QString &name);
    // Documents/video/<item id>, made a folder; an id holding "/" or ".." is refused.
    static QString getLibraryVideoPathByItemId(const QString &itemId);
    static QString getLibraryLuaPath();                     // Documents/lua
    // A script inside Documents/lua; a name holding "/" or ".." is refused.
    static QString getLuaCacheWithName(const QString &name);
    static bool hasLocalLua();

    // "0k", or the user cache plus the picture cache in megabytes followed by "M".
    static QString getCacheSize();
    // Empties the user cache except "guide", "attentionMoxs", "user.me" and
    // "inscription", then the picture cache's files.
    static void clearCache();
    static bool addSkipBackupAttributeToItemAtPath(const QString &path);

    // The remote-image loader's disk cache lives in another layer, which
    // registers here how to measure (bytes) and empty it. Until then it
    // counts as empty.
    static void setImageCacheHooks(std::function<qint64()> sizeInBytes, std::function<void()> clear);

    // ---- further operations (reachable from downloaded scripts) ---------------
    static QString encodeURL(const QString &text);
    static QString getThemePathWithName(const QString &name);
    static QString getPatchPath();
    static void removeLuaPath();
    // from + (random % (to - from + 1)) in unsigned 32-bit arithmetic.
    static int getRandomNumber(int from, int to);
    static void reportMemory();
    static QString getOldLibraryVideoPath();
    static QString getOldUpdateCachePath();
    static QString getOldLibraryLuaPath();
    // Moves Caches/{video,update,lua} of the earlier layout into Documents.
    static void move2DoctmentFile();
};
