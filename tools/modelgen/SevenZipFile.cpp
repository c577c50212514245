#include "SevenZipFile.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {

struct WriterFree {
    void operator()(archive *a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(archive_entry *e) const { archive_entry_free(e); }
};

QString message(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown error");
}

} // namespace

namespace SevenZipFile {

bool write(const QString &path, const QByteArray &entryName, const QByteArray &content, QString *error)
{
    std::unique_ptr<archive, WriterFree> a(archive_write_new());
    archive_write_set_format_7zip(a.get());
    if (archive_write_open_filename(a.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK) {
        *error = QString("cannot create %1: %2").arg(path, message(a.get()));
        return false;
    }
    std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
    archive_entry_set_pathname(entry.get(), entryName.constData());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), content.size());
    const bool written = archive_write_header(a.get(), entry.get()) == ARCHIVE_OK
                         && archive_write_data(a.get(), content.constData(), size_t(content.size())) == content.size();
    if (!written || archive_write_close(a.get()) != ARCHIVE_OK) {
        *error = QString("cannot write %1: %2").arg(path, message(a.get()));
        return false;
    }
    return true;
}

} // namespace SevenZipFile
