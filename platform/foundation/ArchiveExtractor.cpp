/*
 * Unpacks zip and 7z archives into a folder, or one named 7z entry into a file. The format is told
 * from the first bytes unless the caller names it; zip then goes through minizip and 7z through
 * libarchive. Full extraction walks the archive twice: the first pass only checks each entry's
 * name and kind, the second checks again and writes, so a refused entry stops the work before
 * anything is unpacked. Helpers report through fail() and return false, which ends the walk and
 * travels up unchanged to the caller. The asynchronous form runs the same work on a pool thread.
 */
#include "foundation/ArchiveExtractor.h"

#include "foundation/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QtEndian>

#include <archive.h>
#include <archive_entry.h>
#include <unzip.h>

#include <clocale>
#include <locale.h>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace fnd {
namespace {

using Format = ArchiveExtractor::Format;

// Also the block size libarchive reads with; small enough for the unsigned length and int result
// of unzReadCurrentFile().
constexpr qint64 CopyBufferSize = 64 * 1024;

// The result is false on every path, so callers can write "return fail(...)". A null error just
// drops the message.
bool fail(Error *error, int code, const QString &message)
{
    if (error)
        *error = Error(ArchiveExtractor::ErrorDomain, code, message);
    return false;
}

// The entry's path below the destination, or nothing when it would leave it.
// Backslashes count as separators, as archivers on other systems write them.
std::optional<QString> relativeEntryPath(QString name)
{
    // Must come before the split, or "..\x" would pass as one harmless-looking part.
    name.replace('\\', '/');
    // Absolute paths and drive prefixes such as "C:x" are refused, not trimmed.
    if (name.startsWith('/') || (name.size() >= 2 && name[1] == ':' && name[0].isLetter()))
        return std::nullopt;
    // Empty and "." parts fall away: "a\.\b//c" gives "a/b/c". Any ".." is refused, even in
    // "a/../b", which would stay inside. A name such as "./" leaves an empty path, which stands
    // for the destination itself.
    QStringList parts;
    for (const QString &part : name.split('/', Qt::SkipEmptyParts)) {
        if (part == "..")
            return std::nullopt;
        if (part != ".")
            parts << part;
    }
    return parts.join('/');
}

// True when some folder on the way to the entry, or the entry itself, is a
// link already present in the destination: writing would follow it out.
bool passesThroughLink(const QString &root, const QString &relative)
{
    QString path = root;
    for (const QString &part : relative.split('/')) {
        path += '/' + part;
        const QFileInfo info(path);
        // Asked before exists(), which follows links and answers false for one whose target is
        // gone.
        if (info.isSymLink())
            return true;
        // Nothing exists here, so nothing can exist further down and the rest need not be looked
        // at.
        if (!info.exists())
            return false;
    }
    return false;
}

// Checks one entry's name and kind; on success `relative` is where it goes.
bool checkEntry(const QString &root, const QString &name, bool isLink, QString *relative, Error *error)
{
    if (isLink)
        return fail(error, ArchiveExtractor::UnsafeEntry, QString("entry \"%1\" is a link").arg(name));
    const auto path = relativeEntryPath(name);
    if (!path)
        return fail(error, ArchiveExtractor::UnsafeEntry,
                    QString("entry \"%1\" leaves the destination folder").arg(name));
    // An empty path is the destination folder itself, which has no parts to examine.
    if (!path->isEmpty() && passesThroughLink(root, *path))
        return fail(error, ArchiveExtractor::UnsafeEntry,
                    QString("entry \"%1\" would be written through a link in the destination").arg(name));
    *relative = *path;
    return true;
}

// ---- zip ------------------------------------------------------------------------

struct ZipCloser {
    void operator()(void *zip) const { unzClose(zip); }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

struct ZipEntry {
    QString name;
    bool isDirectory = false;
    bool isLink = false;
    bool encrypted = false;
};

bool readZipEntry(unzFile zip, ZipEntry *entry)
{
    unz_file_info64 info;
    // The first call fetches only the header fields, to learn how long the name is; the second
    // fills a buffer of exactly that length. No room for a closing zero is needed, as QByteArray
    // keeps its own size.
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    QByteArray name(qsizetype(info.size_filename), '\0');
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    entry->name = QString::fromUtf8(name);
    // Archivers on Unix keep the file mode in the high half of the external attributes.
    const unsigned mode = unsigned(info.external_fa >> 16);
    // For example, attributes of 0xA1FF0000 give mode 0xA1FF, whose type bits 0xA000 are S_IFLNK.
    entry->isLink = (mode & S_IFMT) == S_IFLNK;
    // Archives without Unix modes have no type bits here, so a closing separator in the name also
    // marks a folder.
    entry->isDirectory = name.endsWith('/') || name.endsWith('\\') || (mode & S_IFMT) == S_IFDIR;
    // Bit 0 of the general purpose flag marks an encrypted entry.
    entry->encrypted = (info.flag & 1) != 0;
    return true;
}

// Calls visit with each entry while it is the archive's current one, so the visitor can read its
// data. A visitor that returns false ends the walk and must have set the error itself, as none is
// added here.
template <class Visit>
bool forEachZipEntry(unzFile zip, Visit visit, Error *error)
{
    int r = unzGoToFirstFile(zip);
    while (r == UNZ_OK) {
        ZipEntry entry;
        if (!readZipEntry(zip, &entry))
            return fail(error, ArchiveExtractor::Damaged, "unreadable zip entry header");
        if (!visit(entry))
            return false;
        r = unzGoToNextFile(zip);
    }
    // Only the end-of-list code is a proper end; any other means that the directory could not be
    // followed.
    if (r != UNZ_END_OF_LIST_OF_FILE)
        return fail(error, ArchiveExtractor::Damaged, "damaged zip directory");
    return true;
}

bool copyZipEntry(unzFile zip, const ZipEntry &entry, const QString &target, Error *error)
{
    // An archive may list a file without listing its folder first, so the parents are made here.
    if (!QDir().mkpath(QFileInfo(target).path()))
        return fail(error, ArchiveExtractor::WriteFailed, QString("cannot create the folder of %1").arg(target));
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return fail(error, ArchiveExtractor::Damaged, QString("cannot read entry \"%1\"").arg(entry.name));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        unzCloseCurrentFile(zip);
        return fail(error, ArchiveExtractor::WriteFailed, QString("cannot write %1: %2").arg(target, out.errorString()));
    }
    QByteArray buffer(CopyBufferSize, Qt::Uninitialized);
    for (;;) {
        // Above zero is a byte count, zero the end of the entry, below zero an error.
        const int n = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()));
        if (n < 0) {
            unzCloseCurrentFile(zip);
            return fail(error, ArchiveExtractor::Damaged, QString("entry \"%1\" is damaged").arg(entry.name));
        }
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n) {
            unzCloseCurrentFile(zip);
            return fail(error, ArchiveExtractor::WriteFailed,
                        QString("cannot write %1: %2").arg(target, out.errorString()));
        }
    }
    // minizip compares the checksum when an entry that was read to its end is closed, so this
    // result matters, unlike those of the closes on the failure paths above.
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        return fail(error, ArchiveExtractor::Damaged, QString("entry \"%1\" fails its checksum").arg(entry.name));
    // Pushes out what QFile still buffers, so that a full disk is reported here instead of being
    // lost when the file closes.
    if (!out.flush())
        return fail(error, ArchiveExtractor::WriteFailed, QString("cannot write %1").arg(target));
    return true;
}

bool extractZip(const QString &archivePath, const QString &root, Error *error)
{
    ZipHandle zip(unzOpen64(QFile::encodeName(archivePath).constData()));
    if (!zip)
        return fail(error, ArchiveExtractor::Damaged, QString("%1 is not a readable zip archive").arg(archivePath));

    // Every entry is checked before the first one is written.
    const bool safe = forEachZipEntry(
        zip.get(),
        [&](const ZipEntry &entry) {
            // Needed only as an output argument; this pass writes nothing.
            QString relative;
            if (!checkEntry(root, entry.name, entry.isLink, &relative, error))
                return false;
            if (entry.encrypted)
                return fail(error, ArchiveExtractor::Unsupported,
                            QString("entry \"%1\" is encrypted").arg(entry.name));
            return true;
        },
        error);
    if (!safe)
        return false;

    // The walk starts over at the first entry on the same handle. The check is repeated because it
    // yields the relative path, and because the destination now holds what earlier entries wrote.
    return forEachZipEntry(
        zip.get(),
        [&](const ZipEntry &entry) {
            QString relative;
            if (!checkEntry(root, entry.name, entry.isLink, &relative, error))
                return false;
            const QString target = root + '/' + relative;
            // An empty path counts as a folder whatever the entry's kind, since it names the
            // destination itself.
            if (entry.isDirectory || relative.isEmpty())
                return QDir().mkpath(target)
                       || fail(error, ArchiveExtractor::WriteFailed, QString("cannot create %1").arg(target));
            return copyZipEntry(zip.get(), entry, target, error);
        },
        error);
}

// ---- 7z -------------------------------------------------------------------------

struct ReadArchiveFree {
    void operator()(archive *a) const { archive_read_free(a); }
};
struct WriteArchiveFree {
    void operator()(archive *a) const { archive_write_free(a); }
};
using ReadArchive = std::unique_ptr<archive, ReadArchiveFree>;
using WriteArchive = std::unique_ptr<archive, WriteArchiveFree>;

// Entry names are converted through the locale's character set; the work
// runs under UTF-8 whatever the process's locale, so Chinese names survive.
class Utf8Locale {
public:
    // If the system has no such locale, the handle is null and the thread keeps its own.
    // uselocale() changes the calling thread only, so other threads are not affected.
    Utf8Locale() : m_locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr))
    {
        if (m_locale)
            m_previous = uselocale(m_locale);
    }
    ~Utf8Locale()
    {
        if (m_locale) {
            // The order matters: a locale still in use by the thread must not be freed.
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    // A copy would free the same locale twice.
    Utf8Locale(const Utf8Locale &) = delete;
    Utf8Locale &operator=(const Utf8Locale &) = delete;

private:
    locale_t m_locale;
    locale_t m_previous = nullptr;
};

QString archiveMessage(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown error");
}

// The start header: signature (6), version (2), its checksum (4), then the
// offset of the header after it (8) and that header's size (8).
constexpr qint64 SevenZipStartHeaderSize = 32;

// libarchive asks for a buffer as large as the header size the start header
// claims before it finds the file shorter: tens of gigabytes for a forged file
// of 163 bytes. A header that does not lie within the file is damaged.
bool check7zStartHeader(const QString &archivePath, Error *error)
{
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, ArchiveExtractor::CannotOpen,
                    QString("cannot open %1: %2").arg(archivePath, file.errorString()));
    const QByteArray head = file.read(SevenZipStartHeaderSize);
    if (head.size() < SevenZipStartHeaderSize)
        return fail(error, ArchiveExtractor::Damaged, QString("%1 is cut off in its 7z start header").arg(archivePath));
    const quint64 offset = qFromLittleEndian<quint64>(head.constData() + 12);
    const quint64 size = qFromLittleEndian<quint64>(head.constData() + 20);
    // Cannot go below zero, as 32 bytes were just read from the file.
    const quint64 room = quint64(file.size() - SevenZipStartHeaderSize);
    // Comparing the offset first keeps room - offset from wrapping, and offset + size, which could
    // overflow, is never formed. In a file of 163 bytes the room is 131: offset 100 with size 31
    // passes, with size 32 it fails.
    if (offset > room || size > room - offset)
        return fail(error, ArchiveExtractor::Damaged,
                    QString("damaged 7z archive %1: its header of %2 bytes, %3 bytes after the start header, "
                            "lies past the end of the file (%4 bytes)")
                        .arg(archivePath)
                        .arg(size)
                        .arg(offset)
                        .arg(file.size()));
    return true;
}

// Gives a reader placed before the first entry, or null with the error set. Only the 7z format is
// enabled, so libarchive tries no other.
ReadArchive open7z(const QString &archivePath, Error *error)
{
    ReadArchive a(archive_read_new());
    archive_read_support_format_7zip(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(archivePath).constData(), CopyBufferSize) != ARCHIVE_OK) {
        // The message belongs to the reader, so it is copied into the error before the return
        // frees it.
        fail(error, ArchiveExtractor::Damaged,
             QString("%1 is not a readable 7z archive: %2").arg(archivePath, archiveMessage(a.get())));
        return nullptr;
    }
    return a;
}

QString entryName(archive_entry *entry)
{
    // Null when the name cannot be given as UTF-8; the raw bytes are then read in the local
    // encoding. An entry with no name at all gives an empty string.
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    const char *raw = archive_entry_pathname(entry);
    return raw ? QString::fromLocal8Bit(raw) : QString();
}

bool check7zEntry(const QString &root, archive_entry *entry, QString *relative, Error *error)
{
    const QString name = entryName(entry);
    // A hard link is not marked by the file type; it shows only in the path of the entry it points
    // to.
    const bool isLink = archive_entry_filetype(entry) == AE_IFLNK || archive_entry_hardlink(entry) != nullptr;
    // Runs before the type test so that a link is reported as UnsafeEntry, not as Unsupported.
    if (!checkEntry(root, name, isLink, relative, error))
        return false;
    const auto type = archive_entry_filetype(entry);
    if (type != AE_IFREG && type != AE_IFDIR)
        return fail(error, ArchiveExtractor::Unsupported, QString("entry \"%1\" is not a file or folder").arg(name));
    if (archive_entry_is_encrypted(entry))
        return fail(error, ArchiveExtractor::Unsupported, QString("entry \"%1\" is encrypted").arg(name));
    return true;
}

template <class Visit>
bool forEach7zEntry(archive *a, Visit visit, Error *error)
{
    archive_entry *entry = nullptr;
    int r;
    // A warning still delivers a usable entry, so the walk goes on. Data that the visitor leaves
    // unread is skipped by the next header call, which lets the checking pass look at names and
    // kinds alone.
    while ((r = archive_read_next_header(a, &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        if (!visit(entry))
            return false;
    }
    if (r != ARCHIVE_EOF)
        return fail(error, ArchiveExtractor::Damaged, QString("damaged 7z archive: %1").arg(archiveMessage(a)));
    return true;
}

bool copy7zData(archive *reader, archive *writer, const QString &name, Error *error)
{
    const void *block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        // ARCHIVE_EOF is positive and the failures are negative, with warnings above real
        // failures; "below ARCHIVE_WARN" therefore lets warnings pass. The offset goes along with
        // each block, so gaps in a sparse entry are kept.
        const int r = archive_read_data_block(reader, &block, &size, &offset);
        if (r == ARCHIVE_EOF)
            return true;
        if (r < ARCHIVE_WARN)
            return fail(error, ArchiveExtractor::Damaged,
                        QString("entry \"%1\" is damaged: %2").arg(name, archiveMessage(reader)));
        if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN)
            return fail(error, ArchiveExtractor::WriteFailed,
                        QString("cannot write \"%1\": %2").arg(name, archiveMessage(writer)));
    }
}

bool extract7z(const QString &archivePath, const QString &root, Error *error)
{
    if (!check7zStartHeader(archivePath, error))
        return false;
    // Declared before the readers so that it is destroyed after them, and names are converted
    // under UTF-8 throughout.
    const Utf8Locale utf8;
    {
        // libarchive reads forward only, so the checking pass has a reader of its own, closed at
        // the end of this block, and the file is opened again for writing.
        ReadArchive scan = open7z(archivePath, error);
        if (!scan)
            return false;
        QString relative;
        if (!forEach7zEntry(scan.get(), [&](archive_entry *e) { return check7zEntry(root, e, &relative, error); },
                            error))
            return false;
    }

    ReadArchive reader = open7z(archivePath, error);
    if (!reader)
        return false;
    WriteArchive writer(archive_write_disk_new());
    // Entry paths are made absolute below, after our own checks; libarchive
    // has no base folder, so its no-absolute-paths guard cannot be used too.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    return forEach7zEntry(
        reader.get(),
        [&](archive_entry *entry) {
            QString relative;
            if (!check7zEntry(root, entry, &relative, error))
                return false;
            // Taken before the path is replaced, so that messages show the name as the archive has
            // it.
            const QString name = entryName(entry);
            archive_entry_copy_pathname(entry, QFile::encodeName(root + '/' + relative).constData());
            if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
                return fail(error, ArchiveExtractor::WriteFailed,
                            QString("cannot write \"%1\": %2").arg(name, archiveMessage(writer.get())));
            // Folders carry no data; the header call alone creates them.
            if (archive_entry_filetype(entry) == AE_IFREG && !copy7zData(reader.get(), writer.get(), name, error))
                return false;
            // Closes the entry on disk, where errors held back until then come out.
            if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
                return fail(error, ArchiveExtractor::WriteFailed,
                            QString("cannot finish \"%1\": %2").arg(name, archiveMessage(writer.get())));
            return true;
        },
        error);
}

// Copies the current entry's bytes into the open file. archive_read_data
// fills the holes of sparse entries with zeros, so the file is whole.
bool copy7zEntryTo(archive *reader, AtomicFile &out, const QString &name, Error *error)
{
    QByteArray buffer(CopyBufferSize, Qt::Uninitialized);
    for (;;) {
        const la_ssize_t n = archive_read_data(reader, buffer.data(), size_t(buffer.size()));
        if (n == 0)
            return true;
        if (n < 0)
            return fail(error, ArchiveExtractor::Damaged,
                        QString("entry \"%1\" is damaged: %2").arg(name, archiveMessage(reader)));
        // Only the text is passed on; the caller gets it under this class's own domain and
        // WriteFailed code.
        Error writeError;
        if (!out.write(buffer.constData(), qint64(n), &writeError))
            return fail(error, ArchiveExtractor::WriteFailed, writeError.localizedDescription());
    }
}

// The entry's name only picks it and never becomes a path: the bytes go to outPath. The comparison
// is exact and case-sensitive, and a wanted name ending in "/" matches nothing.
bool extract7zEntry(const QString &archivePath, const QString &wanted, const QString &outPath, Error *error)
{
    if (!check7zStartHeader(archivePath, error))
        return false;
    const Utf8Locale utf8;
    ReadArchive reader = open7z(archivePath, error);
    if (!reader)
        return false;
    // The visitor returns false both on failure and once the entry is written, so the walk's
    // result alone cannot tell them apart; these two flags do.
    bool found = false;
    bool written = false;
    const bool read = forEach7zEntry(
        reader.get(),
        [&](archive_entry *entry) {
            // Folders come back with a closing "/", which picks nothing.
            QString name = entryName(entry);
            while (name.endsWith('/'))
                name.chop(1);
            if (name != wanted)
                return true;
            found = true;
            if (archive_entry_filetype(entry) != AE_IFREG)
                return fail(error, ArchiveExtractor::Unsupported,
                            QString("entry \"%1\" is not a file").arg(wanted));
            if (archive_entry_is_encrypted(entry))
                return fail(error, ArchiveExtractor::Unsupported, QString("entry \"%1\" is encrypted").arg(wanted));
            AtomicFile out(outPath);
            Error openError;
            if (!out.open(&openError))
                return fail(error, ArchiveExtractor::WriteFailed, openError.localizedDescription());
            if (!copy7zEntryTo(reader.get(), out, wanted, error))
                return false;
            Error commitError;
            // Reached only after the whole entry was copied.
            if (!out.commit(&commitError))
                return fail(error, ArchiveExtractor::WriteFailed, commitError.localizedDescription());
            written = true;
            // The first entry of the name is the one; later ones are not read.
            return false;
        },
        error);
    // Tested first, because a successful extraction also makes the walk return false.
    if (written)
        return true;
    if (!read || found)
        return false; // the error is already told
    // The walk reached the archive's end without a match.
    return fail(error, ArchiveExtractor::MissingEntry,
                QString("%1 holds no entry \"%2\"").arg(archivePath, wanted));
}

// ---- format -------------------------------------------------------------------

std::optional<Format> detectFormat(const QString &archivePath, Error *error)
{
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, ArchiveExtractor::CannotOpen, QString("cannot open %1: %2").arg(archivePath, file.errorString()));
        return std::nullopt;
    }
    // Six bytes cover the longest signature; a shorter file gives a shorter head that matches none
    // of the longer ones. "PK\x05\x06" opens a zip with no entries.
    const QByteArray head = file.read(6);
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return Format::Zip;
    if (head == QByteArray("7z\xBC\xAF\x27\x1C", 6))
        return Format::SevenZip;
    fail(error, ArchiveExtractor::UnknownFormat, QString("%1 is neither a zip nor a 7z archive").arg(archivePath));
    return std::nullopt;
}

} // namespace

bool ArchiveExtractor::extractSync(const QString &archivePath, const QString &destination, Error *error,
                                   Format format)
{
    if (!QFileInfo(archivePath).isFile())
        return fail(error, CannotOpen, QString("no archive at %1").arg(archivePath));
    // A format named by the caller is taken as given, without looking at the first bytes.
    if (format == Format::Automatic) {
        const auto detected = detectFormat(archivePath, error);
        if (!detected)
            return false;
        format = *detected;
    }
    // Absolute and cleaned, so that joining it with "/" and a relative entry path gives the final
    // target.
    const QString root = QDir::cleanPath(QDir(destination).absolutePath());
    if (!QDir().mkpath(root))
        return fail(error, WriteFailed, QString("cannot create %1").arg(root));
    // Automatic was replaced above, so whatever is not Zip here is SevenZip.
    return format == Format::Zip ? extractZip(archivePath, root, error) : extract7z(archivePath, root, error);
}

bool ArchiveExtractor::extractEntrySync(const QString &archivePath, const QString &entryName, const QString &outPath,
                                        Error *error)
{
    if (!QFileInfo(archivePath).isFile())
        return fail(error, CannotOpen, QString("no archive at %1").arg(archivePath));
    const auto detected = detectFormat(archivePath, error);
    if (!detected)
        return false;
    if (*detected != Format::SevenZip)
        return fail(error, UnknownFormat, QString("%1 is not a 7z archive").arg(archivePath));
    // An empty name must not reach the search, where an entry named "/" is cut down to nothing and
    // would match it.
    if (entryName.isEmpty())
        return fail(error, MissingEntry, QString("no entry name given for %1").arg(archivePath));
    return extract7zEntry(archivePath, entryName, outPath, error);
}

void ArchiveExtractor::extract(const QString &archivePath, const QString &destination, Completion completion,
                               QObject *context, Format format)
{
    // Turns null when the context is destroyed. The separate flag tells that case from a call made
    // without a context, whose completion runs regardless.
    const QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    // Everything is captured by value, as the caller's arguments may be gone before the pool runs
    // this.
    QThreadPool::globalInstance()->start([=] {
        Error error;
        const bool succeeded = extractSync(archivePath, destination, &error, format);
        // Queued to the application object, so the completion runs in that object's thread once
        // its event loop gets to it. The guard is tested there, just before the call: a context
        // destroyed meanwhile drops the completion, but the extraction itself still runs to its
        // end.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [=] {
                if (completion && (!guarded || guard))
                    completion(succeeded, error);
            },
            Qt::QueuedConnection);
    });
}

} // namespace fnd
