#include "foundation/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fnd {
namespace {

void setFileError(Error *error, int code, const QString &text)
{
    if (error)
        *error = Error(AtomicFile::ErrorDomain, code, text);
}

QString systemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

constexpr mode_t kAtomicFileOwnerOnlyMode = 0600;
constexpr mode_t kAtomicFileDefaultMode = 0666;

// The temporary files open() names for a target file name.
QRegularExpression atomicFileTemporaryPattern(const QString &fileName)
{
    return QRegularExpression(QStringLiteral("^\\.%1\\.[0-9a-f]{8}\\.tmp$").arg(QRegularExpression::escape(fileName)));
}

// The rename is only durable once the folder's entry is on the disk too; a
// failure here cannot be undone and is not worth reporting.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFile::AtomicFile(QString path, Access access)
    : m_path(std::move(path))
    , m_access(access)
{
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open(Error *error)
{
    discard();
    const QFileInfo target(m_path);
    const QString folder = target.absolutePath();
    // Same folder, so the final rename never crosses a file system; hidden, so
    // folder listings of the application skip an abandoned one.
    const bool ownerOnly = m_access == Access::OwnerOnly;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString candidate = QString("%1/.%2.%3.tmp")
                                      .arg(folder, target.fileName())
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              ownerOnly ? kAtomicFileOwnerOnlyMode : kAtomicFileDefaultMode);
        if (fd >= 0) {
            m_fd = fd;
            m_tempPath = candidate;
            struct stat old {};
            if (ownerOnly)
                ::fchmod(fd, kAtomicFileOwnerOnlyMode);
            else if (::stat(QFile::encodeName(m_path).constData(), &old) == 0 && S_ISREG(old.st_mode))
                ::fchmod(fd, old.st_mode & 07777);
            return true;
        }
        if (errno != EEXIST)
            return fail(error, QString("cannot write %1").arg(m_path), errno);
    }
    return fail(error, QString("cannot write %1").arg(m_path), EEXIST);
}

bool AtomicFile::write(const QByteArray &bytes, Error *error)
{
    return write(bytes.constData(), bytes.size(), error);
}

bool AtomicFile::write(const char *data, qint64 size, Error *error)
{
    if (m_fd < 0) {
        setFileError(error, EBADF, QString("cannot write %1: not open").arg(m_path));
        return false;
    }
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(error, QString("cannot write %1").arg(m_path), errno);
        }
        data += n;
        size -= n;
    }
    return true;
}

bool AtomicFile::commit(Error *error)
{
    if (m_fd < 0) {
        setFileError(error, EBADF, QString("cannot save %1: not open").arg(m_path));
        return false;
    }
    if (::fsync(m_fd) != 0)
        return fail(error, QString("cannot flush %1").arg(m_path), errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(error, QString("cannot flush %1").arg(m_path), errno);
    if (::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_path).constData()) != 0)
        return fail(error, QString("cannot replace %1").arg(m_path), errno);
    m_tempPath.clear();
    syncFolder(QFileInfo(m_path).absolutePath());
    return true;
}

void AtomicFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty()) {
        ::unlink(QFile::encodeName(m_tempPath).constData());
        m_tempPath.clear();
    }
}

bool AtomicFile::fail(Error *error, const QString &what, int err)
{
    discard();
    setFileError(error, err, QString("%1: %2").arg(what, systemText(err)));
    return false;
}

bool AtomicFile::writeFile(const QString &path, const QByteArray &bytes, Error *error, Access access)
{
    AtomicFile file(path, access);
    return file.open(error) && file.write(bytes, error) && file.commit(error);
}

int AtomicFile::removeStaleTemporaries(const QString &path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QRegularExpression pattern = atomicFileTemporaryPattern(target.fileName());
    int removed = 0;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (pattern.match(name).hasMatch() && QFile::remove(folder.filePath(name)))
            ++removed;
    }
    return removed;
}

std::optional<QByteArray> AtomicFile::readFile(const QString &path, Error *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setFileError(error, int(file.error()), QString("cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setFileError(error, int(file.error()), QString("cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return bytes;
}

} // namespace fnd
