#pragma once

#include "network/KXRequestBlocks.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// What the ringtone rows share across the process: the names whose download
// runs (with the download's handle, so leaving a list cancels those
// downloads and nothing else) and the file that plays.
class AllRingDownLoadManager {
public:
    static AllRingDownLoadManager &sharedInstance();

    // Empty names are ignored; no name is kept twice.
    void addNewData(const QString &name);
    void removeData(const QString &name);
    bool isContainsObj(const QString &name) const;
    const QStringList &getData() const { return m_dataArray; }

    // The running download of a name the registry holds.
    void setHandle(const QString &name, int handle);
    int handleOf(const QString &name) const { return m_handles.value(name, -1); }

    // The file that plays; empty when none.
    const QString &ringPath() const { return m_ringPath; }
    void setRingPath(const QString &path) { m_ringPath = path; }

    // Cancels every ringtone download, stops playback and forgets the
    // playing file; other requests of the application carry on.
    void stopAll();

    // The folder "ring" of the caches folder, made (with its parents) when
    // missing; "创建成功" or "创建失败" is logged when it had to be made.
    static QString ringFolder();
    // "<name>.mp3" directly in the ring folder ("/" in the name becomes "_").
    static QString ringFilePath(const QString &name);
    // Where a download is written until it is complete.
    static QString partialPath(const QString &ringFile) { return ringFile + QStringLiteral(".download"); }
    // Downloads the address to the ringtone file: the bytes go to its partial
    // path, which takes the file's name only once the download is whole, so a
    // cut or killed download never passes for a ringtone. done(false) when
    // the whole file could not take its name; a failure (cancelled too)
    // leaves no file. Returns the request handle.
    static int downloadRingFile(const QString &url, const QString &ringFile, KXProgress progress,
                                std::function<void(bool complete)> done, KXFailure failure);

private:
    AllRingDownLoadManager() = default;

    QStringList m_dataArray;
    QHash<QString, int> m_handles;
    QString m_ringPath;
};
