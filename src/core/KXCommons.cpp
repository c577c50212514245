#include "core/KXCommons.h"

#include "core/NSFileManagerUtils.h"
#include "core/kxobject.h"
#include "core/KXFileRules.h"
#include "core/kxscan.h"

#include "foundation/Crypto.h"
#include "foundation/FileAttributes.h"
#include "foundation/Log.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>

#include <cmath>

#include <unistd.h>

namespace {

const QString kUserCache = QStringLiteral("userCache");
const QString kCacheData = QStringLiteral("CacheData");
const QString kHaveRead = QStringLiteral("haveReadArtical");
constexpr double kBytesPerMegabyte = 1048576.0;

QMutex g_hookMutex;
std::function<qint64()> g_imageCacheSize;
std::function<void()> g_imageCacheClear;

bool isDirectory(const QString &path)
{
    return QFileInfo(path).isDir();
}

// The folders that hold downloads are kept out of the device backup, and
// only a folder just made gets the mark.
QString createdExcludedFromBackup(const QString &path)
{
    if (!QFileInfo::exists(path) && QDir().mkpath(path))
        KXCommons::addSkipBackupAttributeToItemAtPath(path);
    return path;
}

QString created(const QString &path)
{
    if (!QFileInfo::exists(path))
        QDir().mkpath(path);
    return path;
}

QString documents(const QString &name) { return fnd::Sandbox::documents() + "/" + name; }
QString caches(const QString &name) { return fnd::Sandbox::caches() + "/" + name; }

QString lastPathPart(const QString &urlPath)
{
    return urlPath.mid(urlPath.lastIndexOf(u'/') + 1);
}

} // namespace


// ---- values and texts ----------------------------------------------------------

bool KXCommons::judgeNil(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString) {
        QString text = value.toString();
        text.remove(u' ');
        return text.isEmpty() || text == QLatin1String("null") || text == QLatin1String("(null)")
               || text == QLatin1String("<null>");
    }
    if (!value.isValid() || kxobject::isNullObject(value))
        return true;
    switch (value.metaType().id()) {
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return value.toList().isEmpty();
    case QMetaType::QVariantMap:
        return value.toMap().isEmpty();
    case QMetaType::QVariantHash:
        return value.toHash().isEmpty();
    default:
        return false;
    }
}

QString KXCommons::getRealString(const QVariant &value)
{
    if (!value.isValid() || kxobject::isNullObject(value))
        return {};
    const int id = value.metaType().id();
    if ((id == QMetaType::QVariantList || id == QMetaType::QStringList) && value.toList().isEmpty())
        return {};
    if ((id == QMetaType::QVariantMap && value.toMap().isEmpty())
        || (id == QMetaType::QVariantHash && value.toHash().isEmpty()))
        return {};
    return kxobject::description(value);
}

QString KXCommons::getSexByValue(const QString &sex)
{
    if (sex == QLatin1String("1"))
        return QStringLiteral("他");
    if (sex == QLatin1String("2"))
        return QStringLiteral("她");
    return QStringLiteral("ta");
}

bool KXCommons::checkHaveRead(const QString &articleId)
{
    const QVariant marks = fnd::UserDefaults::standard().objectForKey(kHaveRead);
    if (marks.metaType().id() != QMetaType::QVariantMap)
        return false;
    const QVariant mark = marks.toMap().value(articleId);
    return mark.metaType().id() == QMetaType::QString ? kxscan::leadingBool(mark.toString())
                                                      : mark.toBool();
}

void KXCommons::setHaveRead(const QString &articleId)
{
    if (judgeNil(articleId))
        return;
    const QVariant stored = fnd::UserDefaults::standard().objectForKey(kHaveRead);
    QVariantMap marks = stored.metaType().id() == QMetaType::QVariantMap ? stored.toMap() : QVariantMap();
    marks.insert(articleId, QStringLiteral("1"));
    fnd::UserDefaults::standard().setObject(marks, kHaveRead);
}

void KXCommons::videoLog(const QString &) {}

QString KXCommons::getOtherFileNameByUrlPath(const QString &urlPath)
{
    if (judgeNil(urlPath))
        return {};
    return lastPathPart(urlPath);
}

QString KXCommons::getPicNameByUrlPath(const QString &urlPath)
{
    if (judgeNil(urlPath))
        return {};
    return kxfiles::stillPictureName(lastPathPart(urlPath));
}

// ---- files and folders ---------------------------------------------------------

bool KXCommons::isFileExistAtPath(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

qint64 KXCommons::fileSizeAtPath(const QString &path)
{
    return NSFileManagerUtils::fileSizeAtPath(path);
}

double KXCommons::folderSizeAtPath(const QString &path)
{
    if (!isFileExistAtPath(path))
        return 0.0;
    return NSFileManagerUtils::folderSizeAtPath(path) / kBytesPerMegabyte;
}

QStringList KXCommons::getFilenamelistOfType(const QString &type, const QString &dirPath)
{
    const QDir dir(dirPath);
    if (!dir.exists())
        return {};
    QStringList names;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : entries) {
        // Joined by hand: QDir takes a name starting with ':' for a resource path.
        const QFileInfo info(dir.path() + u'/' + name);
        if (info.exists() && info.suffix() == type)
            names << name;
    }
    return names;
}

QString KXCommons::getLibraryCachesPath() { return caches(kUserCache); }

QString KXCommons::getLibraryOtherFilePath() { return created(getLibraryCachesPath()); }

QString KXCommons::getLibraryOtherFilePathByFileName(const QString &name)
{
    if (judgeNil(name))
        return {};
    return kxfiles::joined(getLibraryOtherFilePath(), name);
}

QString KXCommons::getCacheDataWithName(const QString &name)
{
    return kxfiles::joined(created(getLibraryCachesPath() + "/" + kCacheData), name);
}

QString KXCommons::getUpdateCachePath() { return createdExcludedFromBackup(documents("update")); }

QString KXCommons::getFileInUpdateCachePathWithName(const QString &name)
{
    return kxfiles::joined(getUpdateCachePath(), name);
}

QString KXCommons::getPatchPathWithFolder(const QString &folder)
{
    if (kxfiles::isUnsafeName(folder))
        return {};
    const QString path = kxfiles::joined(documents("patch"), folder);
    if (!QFileInfo::exists(path)) {
        if (QDir().mkpath(path))
            addSkipBackupAttributeToItemAtPath(path);
        else
            fnd::log::error(QStringLiteral("ERR  = %1").arg(kxfiles::cannotCreate(path)));
    }
    return path;
}

QString KXCommons::getLibraryVideoPath() { return createdExcludedFromBackup(documents("video")); }

QString KXCommons::getVideoCacheWithName(const QString &name)
{
    return kxfiles::joined(getLibraryVideoPath(), name);
}

QString KXCommons::getLibraryVideoPathByItemId(const QString &itemId)
{
    if (kxfiles::isUnsafeName(itemId))
        return {};
    const QString path = kxfiles::joined(getLibraryVideoPath(), itemId);
    if (!isDirectory(path))
        QDir().mkpath(path);
    return path;
}

QString KXCommons::getLibraryLuaPath() { return createdExcludedFromBackup(documents("lua")); }

QString KXCommons::getLuaCacheWithName(const QString &name)
{
    if (kxfiles::isUnsafeName(name))
        return {};
    return kxfiles::joined(getLibraryLuaPath(), name);
}

bool KXCommons::hasLocalLua() { return QFileInfo::exists(documents("lua")); }

QString KXCommons::getCacheSize()
{
    std::function<qint64()> imageCacheSize;
    {
        QMutexLocker lock(&g_hookMutex);
        imageCacheSize = g_imageCacheSize;
    }
    const double imageBytes = imageCacheSize ? double(imageCacheSize()) : 0.0;
    // The shown precision follows the single-precision value, as the
    // settings screen has always rounded it.
    const float total = float(folderSizeAtPath(getLibraryCachesPath()) + imageBytes / kBytesPerMegabyte);
    QString text;
    if (total == std::floor(total))
        text = QString::asprintf("%.0f", double(total));
    else if (total * 10.0f == std::floor(total * 10.0f))
        text = QString::asprintf("%.1f", double(total));
    else
        text = QString::asprintf("%.2f", double(total));
    if (text.toDouble() < 0.1)
        return QStringLiteral("0k");
    return text + u'M';
}

void KXCommons::clearCache()
{
    kxfiles::clearUserCacheEntries(getLibraryCachesPath());
    std::function<void()> clearImages;
    {
        QMutexLocker lock(&g_hookMutex);
        clearImages = g_imageCacheClear;
    }
    if (clearImages)
        clearImages();
}

bool KXCommons::addSkipBackupAttributeToItemAtPath(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    fnd::Error error;
    if (!fnd::FileAttributes::setExcludedFromBackup(path, true, &error)) {
        fnd::log::error(QStringLiteral("Error excluding %1 from backup %2")
                            .arg(QFileInfo(path).fileName(), error.localizedDescription()));
        return false;
    }
    return true;
}

void KXCommons::setImageCacheHooks(std::function<qint64()> sizeInBytes, std::function<void()> clear)
{
    QMutexLocker lock(&g_hookMutex);
    g_imageCacheSize = std::move(sizeInBytes);
    g_imageCacheClear = std::move(clear);
}

// ---- further operations --------------------------------------------------------

QString KXCommons::encodeURL(const QString &text)
{
    return fnd::crypto::percentEncode(text, "-_.");
}

QString KXCommons::getThemePathWithName(const QString &name)
{
    return kxfiles::joined(getLibraryCachesPath(), name);
}

QString KXCommons::getPatchPath()
{
    const QString path = documents("patch");
    if (!QFileInfo::exists(path)) {
        if (!QDir().mkpath(path))
            fnd::log::error(QStringLiteral("ERR  = %1").arg(kxfiles::cannotCreate(path)));
        addSkipBackupAttributeToItemAtPath(path);
    }
    return path;
}

void KXCommons::removeLuaPath() { QDir(documents("lua")).removeRecursively(); }

int KXCommons::getRandomNumber(int from, int to)
{
    const quint32 span = quint32(to) - quint32(from) + 1u;
    const quint32 random = QRandomGenerator::system()->generate();
    // A span of 0 (the whole 32-bit range, or `to` just below `from`) would
    // divide by zero; any number is then in range.
    return int(quint32(from) + (span ? random % span : random));
}

void KXCommons::reportMemory()
{
    const long freePages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (freePages < 0 || pageSize < 0)
        return;
    fnd::log::info(QString::asprintf("Mem left: %10fMB ", double(freePages) * double(pageSize) / kBytesPerMegabyte));
}

QString KXCommons::getOldLibraryVideoPath() { return created(caches("video")); }
QString KXCommons::getOldUpdateCachePath() { return created(caches("update")); }
QString KXCommons::getOldLibraryLuaPath() { return created(caches("lua")); }

void KXCommons::move2DoctmentFile()
{
    fnd::log::info(QStringLiteral("开始迁移"));
    const std::pair<QString, QString (*)()> folders[] = {
        {QStringLiteral("video"), &KXCommons::getOldLibraryVideoPath},
        {QStringLiteral("update"), &KXCommons::getOldUpdateCachePath},
        {QStringLiteral("lua"), &KXCommons::getOldLibraryLuaPath},
    };
    for (const auto &[name, oldFolder] : folders) {
        const QString from = oldFolder();
        const QString to = documents(name);
        if (!QFileInfo::exists(to)) {
            QString error;
            if (!kxfiles::moveItem(from, to, &error)) {
                fnd::log::error(QStringLiteral("Unable to move file: %1").arg(error));
                continue;
            }
        }
        QDir(from).removeRecursively();
    }
    fnd::log::info(QStringLiteral("迁移结束"));
}
