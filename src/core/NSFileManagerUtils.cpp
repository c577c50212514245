#include "core/NSFileManagerUtils.h"

#include "foundation/Device.h"
#include "foundation/Sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

qint64 lstatSize(const char *path)
{
    struct stat st;
    return ::lstat(path, &st) == 0 ? qint64(st.st_size) : 0;
}

} // namespace

qint64 NSFileManagerUtils::fileSizeAtPath(const QString &path)
{
    return lstatSize(QFile::encodeName(path).constData());
}

qint64 NSFileManagerUtils::folderSizeAtPath(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        // A dangling link still exists as an entry of its own.
        return ::lstat(native.constData(), &st) == 0 ? qint64(st.st_size) : 0;
    }
    if (S_ISDIR(st.st_mode))
        return _folderSizeAtPath(native.constData());
    return fileSizeAtPath(path);
}

// Child paths are built in a growing string, so a deep tree never overruns
// a fixed buffer however long its paths get.
qint64 NSFileManagerUtils::_folderSizeAtPath(const char *path)
{
    DIR *dir = ::opendir(path);
    if (!dir)
        return 0;
    std::string prefix(path);
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    qint64 total = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const std::string child = prefix + name;
        struct stat st;
        if (::lstat(child.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            total += _folderSizeAtPath(child.c_str()) + qint64(st.st_size);
        else if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
            total += qint64(st.st_size);
    }
    ::closedir(dir);
    return total;
}

void NSFileManagerUtils::moveAllItemsFromPath(const QString &source, const QString &destination)
{
    if (!QFileInfo::exists(source))
        return;
    const QDir sourceDir(source);
    QStringList emptiedFolders;
    QDirIterator walk(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString from = walk.next();
        const QString to = destination + "/" + sourceDir.relativeFilePath(from);
        const QFileInfo info(from);
        if (info.isDir() && !info.isSymLink()) {
            if (!QFileInfo::exists(to))
                QDir().mkpath(to);
            emptiedFolders << from;
            continue;
        }
        const QFileInfo target(to);
        if (target.exists() || target.isSymLink()) {
            if (target.isDir() && !target.isSymLink())
                QDir(to).removeRecursively();
            else
                QFile::remove(to);
        }
        QFile::rename(from, to);
    }
    // Deepest folders were found last, so they go first.
    for (auto it = emptiedFolders.crbegin(); it != emptiedFolders.crend(); ++it)
        QDir().rmdir(*it);
}

qint64 NSFileManagerUtils::GetDiskFreeSpaceEx()
{
    const qint64 described = fnd::Device::current().freeBytes();
    if (described >= 0)
        return described;
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(fnd::Sandbox::root()).constData(), &fs) != 0)
        return 0;
    return qint64(fs.f_bsize) * qint64(fs.f_bfree);
}
