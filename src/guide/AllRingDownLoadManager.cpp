/*
 * Keeps the names and request handles of running ringtone downloads and fetches a file by way of a
 * partial path. A caller adds a name before storing its handle, since setHandle drops a handle for
 * an unknown name. downloadRingFile touches neither collection, so adding and removing the name is
 * its caller's job.
 */
#include "guide/AllRingDownLoadManager.h"

#include "core/KXCommons.h"
#include "im/KXAudioManager.h"
#include "network/KXRequestObject.h"

#include "foundation/Log.h"

#include <QDir>
#include <QFile>

AllRingDownLoadManager &AllRingDownLoadManager::sharedInstance()
{
    static AllRingDownLoadManager manager;
    return manager;
}

void AllRingDownLoadManager::addNewData(const QString &name)
{
    if (name.isEmpty() || m_dataArray.contains(name))
        return;
    m_dataArray.append(name);
}

void AllRingDownLoadManager::removeData(const QString &name)
{
    if (name.isEmpty())
        return;
    // The handle goes with the name, so m_handles holds no entry for a name the list has lost.
    m_dataArray.removeAll(name);
    m_handles.remove(name);
}

bool AllRingDownLoadManager::isContainsObj(const QString &name) const
{
    return !name.isEmpty() && m_dataArray.contains(name);
}

void AllRingDownLoadManager::setHandle(const QString &name, int handle)
{
    if (isContainsObj(name))
        m_handles.insert(name, handle);
}

void AllRingDownLoadManager::stopAll()
{
    // Each cancelled download reports through its own failure block, which
    // takes its name out of the registry.
    const QList<int> handles = m_handles.values();
    // The handles were copied out first, so a failure block that calls removeData during the loop
    // cannot disturb it.
    for (int handle : handles)
        KXRequestObject::cancelRequest(handle);
    KXAudioManager::sharedInstance().stopPlay();
    m_ringPath = QString();
}

int AllRingDownLoadManager::downloadRingFile(const QString &url, const QString &ringFile, KXProgress progress,
                                             std::function<void(bool complete)> done, KXFailure failure)
{
    const QString partial = partialPath(ringFile);
    QFile::remove(partial);
    return KXRequestObject::getWithURLToFileProgressSuccessFailure(
        url, partial, std::move(progress),
        [ringFile, partial, done](const KXResponse &, int) {
            // QFile::rename does not overwrite an existing file, so an earlier ringtone of that
            // name has to go first.
            QFile::remove(ringFile);
            const bool complete = QFile::rename(partial, ringFile);
            if (!complete)
                QFile::remove(partial);
            if (done)
                done(complete);
        },
        [partial, failure](const fnd::Error &error, int handle) {
            QFile::remove(partial);
            if (failure)
                failure(error, handle);
        });
}

QString AllRingDownLoadManager::ringFolder()
{
    const QString folder = KXCommons::getLibraryCachesPath() + QStringLiteral("/ring");
    if (!QDir(folder).exists()) {
        const bool made = QDir().mkpath(folder);
        fnd::log::info(made ? QStringLiteral("创建成功") : QStringLiteral("创建失败"));
    }
    return folder;
}

QString AllRingDownLoadManager::ringFilePath(const QString &name)
{
    QString file = name;
    // "A/B" becomes "A_B.mp3"; left alone, the slash would point into a subfolder "A" that
    // ringFolder does not make.
    file.replace(u'/', u'_');
    return ringFolder() + u'/' + QStringLiteral("%1.mp3").arg(file);
}
