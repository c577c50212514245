#include "core/KXSandbox.h"

#include "core/KXCommons.h"
#include "core/KXFileRules.h"
#include "core/NSFileManagerUtils.h"

#include "foundation/Log.h"
#include "foundation/Sandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QUrl>

#include <functional>

namespace {

constexpr double kSandboxBytesPerMegabyte = 1048576.0;

// One path computed at most once per sandbox root, under its own lock.
class OncePerRoot {
public:
    explicit OncePerRoot(std::function<QString()> compute) : m_compute(std::move(compute)) {}
    QString get()
    {
        const QString root = fnd::Sandbox::root();
        QMutexLocker lock(&m_mutex);
        if (m_root != root) {
            m_path = m_compute();
            m_root = root;
        }
        return m_path;
    }

private:
    QMutex m_mutex;
    QString m_root;
    QString m_path;
    std::function<QString()> m_compute;
};

QString documentsEntry(const QString &name) { return fnd::Sandbox::documents() + "/" + name; }
QString cachesEntry(const QString &name) { return fnd::Sandbox::caches() + "/" + name; }

QString touchedExcludedFromBackup(const QString &path)
{
    KXSandbox::touchFolderByPathSkipBackup(path, true);
    return path;
}

QString lastPathComponent(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (path == QLatin1String("/"))
        return path;
    return path.mid(path.lastIndexOf(u'/') + 1);
}

OncePerRoot g_updateFolder([] { return touchedExcludedFromBackup(documentsEntry("update")); });
OncePerRoot g_patchFolder([] { return touchedExcludedFromBackup(documentsEntry("patch")); });
OncePerRoot g_videoFolder([] { return touchedExcludedFromBackup(documentsEntry("video")); });
OncePerRoot g_luaFolder([] { return touchedExcludedFromBackup(documentsEntry("lua")); });
OncePerRoot g_userCache([] {
    const QString path = cachesEntry("userCache");
    KXSandbox::touchFolderByPath(path);
    return path;
});

} // namespace

QString KXSandbox::cachePath() { return fnd::Sandbox::caches(); }
QString KXSandbox::cachesPath() { return fnd::Sandbox::caches(); }
QString KXSandbox::documentPath() { return fnd::Sandbox::documents(); }
QString KXSandbox::updateFolderPath() { return g_updateFolder.get(); }

bool KXSandbox::touchFolderByPathSkipBackup(const QString &path, bool skipBackup)
{
    if (path.isEmpty())
        return false;
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        return false;
    if (!QFileInfo(path).isDir())
        return false;
    return skipBackup ? addSkipBackupAttributeToItemAtPath(path) : true;
}

bool KXSandbox::touchFolderByPath(const QString &path) { return touchFolderByPathSkipBackup(path, false); }

bool KXSandbox::isFileExistAtPath(const QString &path) { return KXCommons::isFileExistAtPath(path); }

double KXSandbox::fileSizeAtPath(const QString &path)
{
    if (!isFileExistAtPath(path))
        return 0.0;
    return NSFileManagerUtils::folderSizeAtPath(path) / kSandboxBytesPerMegabyte;
}

bool KXSandbox::addSkipBackupAttributeToItemAtPath(const QString &path)
{
    return KXCommons::addSkipBackupAttributeToItemAtPath(path);
}

QString KXSandbox::appPath() { return fnd::Sandbox::root() + "/Applications"; }
QString KXSandbox::docPath() { return documentPath(); }
QString KXSandbox::tempPath() { return fnd::Sandbox::tmp(); }

bool KXSandbox::touch(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo::exists(path) || QDir().mkpath(path);
}

bool KXSandbox::removePath(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return false;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

QString KXSandbox::fileNameByPath(const QVariant &path)
{
    if (path.metaType().id() == QMetaType::QString)
        return lastPathComponent(path.toString());
    if (path.metaType().id() == QMetaType::QUrl)
        return lastPathComponent(path.toUrl().path());
    return {};
}

QString KXSandbox::picNameByPath(const QVariant &path)
{
    const QString name = fileNameByPath(path);
    return name.isNull() ? name : kxfiles::stillPictureName(name);
}

QString KXSandbox::userCachePath() { return g_userCache.get(); }

QString KXSandbox::filePathInUserCacheByFileName(const QString &name)
{
    return kxfiles::joined(userCachePath(), name);
}

void KXSandbox::clearUserCache() { kxfiles::clearUserCacheEntries(userCachePath()); }

QString KXSandbox::updateFolderPathWithoutTouched() { return documentsEntry("update"); }

QString KXSandbox::filePathInUpdateDocumentByFileName(const QString &name)
{
    return kxfiles::joined(updateFolderPath(), name);
}

QString KXSandbox::patchFolderPath() { return g_patchFolder.get(); }

QString KXSandbox::touchPatchSubFolderPathByFolder(const QString &folder)
{
    if (kxfiles::isUnsafeName(folder))
        return {};
    const QString path = kxfiles::joined(patchFolderPath(), folder);
    touchFolderByPathSkipBackup(path, true);
    return path;
}

QString KXSandbox::videoFolderPath() { return g_videoFolder.get(); }
QString KXSandbox::videoFolderPathWithoutTouhed() { return documentsEntry("video"); }

QString KXSandbox::filePathInVideoDocumentByFileName(const QString &name)
{
    return kxfiles::joined(videoFolderPath(), name);
}

QString KXSandbox::videoPathByItemId(const QString &itemId)
{
    if (kxfiles::isUnsafeName(itemId))
        return {};
    const QString path = kxfiles::joined(videoFolderPath(), itemId);
    touchFolderByPath(path);
    return path;
}

QString KXSandbox::luaFolderPath() { return g_luaFolder.get(); }
QString KXSandbox::luaFolderPathWithoutTouched() { return documentsEntry("lua"); }

QString KXSandbox::filePathInLuaDocumentByFileName(const QString &name)
{
    if (kxfiles::isUnsafeName(name))
        return {};
    return kxfiles::joined(luaFolderPath(), name);
}

bool KXSandbox::hasLocalLua() { return QFileInfo::exists(luaFolderPathWithoutTouched()); }

void KXSandbox::removeLuaFolder() { removePath(luaFolderPathWithoutTouched()); }

QString KXSandbox::oldVideoFolderPath()
{
    touchFolderByPath(cachesEntry("video"));
    return cachesEntry("video");
}

QString KXSandbox::oldUpdateFolderPath()
{
    touchFolderByPath(cachesEntry("update"));
    return cachesEntry("update");
}

QString KXSandbox::oldLuaFolderPath()
{
    touchFolderByPath(cachesEntry("lua"));
    return cachesEntry("lua");
}

void KXSandbox::move2DocumentFile()
{
    fnd::log::info(QStringLiteral("开始迁移"));
    const std::pair<QString (*)(), QString (*)()> moves[] = {
        {&KXSandbox::oldVideoFolderPath, &KXSandbox::videoFolderPathWithoutTouhed},
        {&KXSandbox::oldUpdateFolderPath, &KXSandbox::updateFolderPathWithoutTouched},
        {&KXSandbox::oldLuaFolderPath, &KXSandbox::luaFolderPathWithoutTouched},
    };
    for (const auto &[from, to] : moves) {
        QString error;
        if (!kxfiles::moveItem(from(), to(), &error))
            fnd::log::error(QStringLiteral("Unable to move file: %1").arg(error));
    }
    fnd::log::info(QStringLiteral("迁移结束"));
}
