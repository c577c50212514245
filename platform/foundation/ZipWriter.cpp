#include "foundation/ZipWriter.h"

#include <QFile>

#include <zip.h>

namespace fnd {

namespace {

Error zipWriterError(const QString &path, const QString &what)
{
    return Error(ZipWriter::ErrorDomain, 1, QStringLiteral("%1: %2").arg(path, what));
}

} // namespace

bool ZipWriter::write(const QString &path, const QList<Entry> &entries, Error *error)
{
    QFile::remove(path);
    const QByteArray nativePath = QFile::encodeName(path);
    zipFile zip = zipOpen64(nativePath.constData(), APPEND_STATUS_CREATE);
    if (!zip) {
        if (error)
            *error = zipWriterError(path, QStringLiteral("cannot create the archive"));
        return false;
    }
    zip_fileinfo info {};
    // 1 January 2020, noon: a date every zip reader accepts.
    info.tmz_date.tm_year = 2020;
    info.tmz_date.tm_mday = 1;
    info.tmz_date.tm_hour = 12;
    info.external_fa = 0100644u << 16; // a plain readable file
    bool written = true;
    QString failedEntry;
    for (const Entry &entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        written = zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, entry.data.size() >= 0xffffffffLL ? 1 : 0)
                == ZIP_OK
            && (entry.data.isEmpty()
                || zipWriteInFileInZip(zip, entry.data.constData(), unsigned(entry.data.size())) == ZIP_OK);
        written = zipCloseFileInZip(zip) == ZIP_OK && written;
        if (!written) {
            failedEntry = entry.name;
            break;
        }
    }
    written = zipClose(zip, nullptr) == ZIP_OK && written;
    if (!written) {
        QFile::remove(path);
        if (error)
            *error = zipWriterError(path, QStringLiteral("cannot write %1").arg(failedEntry.isEmpty() ? QStringLiteral("the directory") : failedEntry));
    }
    return written;
}

} // namespace fnd
