#include "foundation/FileAttributes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fnd {
namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

bool exists(const QByteArray &path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0;
}

// The file system has no user attributes, or this kind of item takes none
// (they are refused on links, devices and pipes).
bool attributesUnavailable(int err) { return err == ENOTSUP || err == EOPNOTSUPP || err == EPERM; }

QByteArray sidecar(const QString &path)
{
    const QFileInfo info(QDir::cleanPath(path));
    return native(info.absolutePath() + "/." + info.fileName() + ".kx-skip-backup");
}

bool fail(Error *error, const QString &path, int err)
{
    if (error)
        *error = Error(FileAttributes::ErrorDomain, err,
                       QString("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(err))));
    return false;
}

} // namespace

bool FileAttributes::setExcludedFromBackup(const QString &path, bool excluded, Error *error)
{
    const QByteArray item = native(path);
    if (!exists(item))
        return fail(error, path, ENOENT);
    const QByteArray mark = sidecar(path);
    if (!excluded) {
        if (::removexattr(item.constData(), SkipBackupAttribute) != 0 && errno != ENODATA
            && !attributesUnavailable(errno))
            return fail(error, path, errno);
        if (::unlink(mark.constData()) != 0 && errno != ENOENT)
            return fail(error, path, errno);
        return true;
    }
    if (::setxattr(item.constData(), SkipBackupAttribute, "1", 1, 0) == 0) {
        ::unlink(mark.constData());
        return true;
    }
    if (!attributesUnavailable(errno))
        return fail(error, path, errno);
    const int fd = ::open(mark.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(error, path, errno);
    ::close(fd);
    return true;
}

bool FileAttributes::isExcludedFromBackup(const QString &path)
{
    const QByteArray item = native(path);
    if (!exists(item))
        return false;
    char value = 0;
    if (::getxattr(item.constData(), SkipBackupAttribute, &value, 1) == 1)
        return value == '1';
    return exists(sidecar(path));
}

} // namespace fnd
