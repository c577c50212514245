/*
 * Runs the archive extractor on zip and 7z files built on the spot, and compares the resulting
 * folder tree, bytes and error codes with what each archive should give. The writers turn a list
 * of entries into an archive, which some tests then damage or forge byte by byte before handing it
 * over. Most checks loop over both formats through one table. Everything lives in a temporary
 * folder where the destination sits one level inside a box, so an entry that climbs out of the
 * destination shows up in the listing of the box.
 */
#include "foundation/ArchiveExtractor.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtEndian>
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <clocale>
#include <locale.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

using fnd::ArchiveExtractor;
using ArchiveFormat = ArchiveExtractor::Format;

namespace {

// One item to put in a test archive, independent of the format. Data stays empty for a folder.
struct Entry {
    enum Kind { File, Folder, Link } kind;
    QByteArray name;
    QByteArray data; // a link's target
};

// Test archives are written with the same libraries' writers.
bool writeZip(const QString &path, const QList<Entry> &entries, int method = Z_DEFLATED)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    // Once a step fails, the && chain below skips all further writing, but the loop still ends at
    // zipClose(), so the handle is released either way.
    bool ok = true;
    for (const Entry &e : entries) {
        zip_fileinfo info{};
        const unsigned mode = e.kind == Entry::Link ? (S_IFLNK | 0777)
                              : e.kind == Entry::Folder ? (S_IFDIR | 0755)
                                                        : (S_IFREG | 0644);
        // The Unix mode belongs in the upper 16 bits of the external attributes: a plain file's
        // 0100644 is 0x81A4 and becomes 0x81A40000. This is the only thing that marks an entry as
        // a link here.
        info.external_fa = uLong(mode) << 16;
        const int made = 3 << 8 | 20; // by Unix, so the mode counts
        // The negative window size asks for raw deflate data without a zlib header, as zip entries
        // need. Empty data skips the write call, leaving an entry of length zero.
        ok = ok
             && zipOpenNewFileInZip4(zip, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                     Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                     made, 1 << 11 /* UTF-8 names */)
                    == ZIP_OK
             && (e.data.isEmpty() || zipWriteInFileInZip(zip, e.data.constData(), unsigned(e.data.size())) == ZIP_OK)
             && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose() stands first so that it runs even when ok is already false.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool write7z(const QString &path, const QList<Entry> &entries)
{
    // libarchive converts names through the locale's character set.
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    // Switches this thread only, so a test can hold the process in the "C" locale while the
    // archive is still written with correct names.
    locale_t previous = uselocale(utf8);
    archive *a = archive_write_new();
    archive_write_set_format_7zip(a);
    bool ok = archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const Entry &e : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, e.name.constData());
        // A link has no content of its own: the target travels in the header, so no size is set
        // and no data follows.
        if (e.kind == Entry::Link) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink(entry, e.data.constData());
            ok = ok && archive_write_header(a, entry) == ARCHIVE_OK;
        } else if (e.kind == Entry::Folder) {
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
            ok = ok && archive_write_header(a, entry) == ARCHIVE_OK;
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            // The size has to be known before the header is written, because libarchive accepts
            // only as many data bytes as the header announces.
            archive_entry_set_size(entry, e.data.size());
            ok = ok && archive_write_header(a, entry) == ARCHIVE_OK
                 && archive_write_data(a, e.data.constData(), size_t(e.data.size())) == e.data.size();
        }
        archive_entry_free(entry);
    }
    // Closing writes out the rest of the archive and can fail by itself, so its result counts too;
    // it comes first so that it is never skipped.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    // The old locale must be back in use before the new one is freed, since freeing a locale still
    // in use is undefined.
    uselocale(previous);
    freelocale(utf8);
    return ok;
}

// Lets one test body run for each format; desc goes into failure messages and suffix into the
// archive's name.
struct FormatCase {
    const char *desc;
    ArchiveFormat format;
    const char *suffix;
    bool (*write)(const QString &, const QList<Entry> &);
};
// The zip writer is wrapped in a lambda because its third parameter has a default, and a plain
// function pointer cannot carry defaults.
const FormatCase Formats[] = {
    {"zip", ArchiveFormat::Zip, ".zip", [](const QString &p, const QList<Entry> &e) { return writeZip(p, e); }},
    {"7z", ArchiveFormat::SevenZip, ".7z", &write7z},
};

// Fills a buffer from a xorshift generator with a fixed seed: the same size gives the same bytes
// on each call, and they hardly compress, so the archive stays about as large as the data. The
// seed must not be 0, as the generator would then yield only zeros.
QByteArray patterned(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        out[i] = char(x & 0xFF);
    }
    return out;
}

// Returns a marker for a file that cannot be opened, so a missing file is not mistaken for an
// empty one, as with "empty.txt".
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Lists everything below a folder by relative path, hidden files and links included, so a stray
// file cannot go unnoticed. Links to folders are listed but not entered. A folder that does not
// exist gives an empty list.
QStringList tree(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order, so the list is sorted to be comparable.
    out.sort();
    return out;
}

// Runs a block under another process locale, as when the application is
// started without a UTF-8 locale.
class ProcessLocale {
public:
    // The old name is copied into a string before the second call, because setlocale() may
    // overwrite the text it returned earlier.
    explicit ProcessLocale(const char *name) : m_previous(setlocale(LC_ALL, nullptr)) { setlocale(LC_ALL, name); }
    ~ProcessLocale() { setlocale(LC_ALL, m_previous.c_str()); }

private:
    std::string m_previous;
};

class ArchiveExtractorTest : public ::testing::Test {
protected:
    // <tmp>/box/dest is the destination; <tmp>/box is what must stay untouched.
    QString box() const { return m_dir.path() + "/box"; }
    QString dest() const { return box() + "/dest"; }
    QString archive(const char *suffix) const { return m_dir.path() + "/archive" + suffix; }

    // Creates the box but not the destination, so a test that needs the destination to exist
    // beforehand has to make it.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(box())); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ArchiveExtractorTest, GoodArchivesExtractByteExactWithOneCompletionOnTheMainThread)
{
    // Names such as "英雄/数据.json" must come out right even though the process locale is not UTF-8.
    const ProcessLocale plainC("C");
    const QList<Entry> entries{
        {Entry::File, "readme.txt", "hello\n"},
        {Entry::Folder, "英雄/", {}},
        {Entry::File, "英雄/数据.json", QString::fromUtf8(R"({"name":"剑圣"})").toUtf8()},
        {Entry::File, "deep/a/b/c.bin", patterned(200 * 1024)},
        {Entry::File, "empty.txt", {}},
        {Entry::Folder, "emptyfolder/", {}},
    };
    for (const FormatCase &f : Formats) {
        const QString path = archive(f.suffix);
        ASSERT_TRUE(f.write(path, entries)) << f.desc;
        QDir(dest()).removeRecursively();

        int calls = 0;
        bool succeeded = false;
        fnd::Error error;
        QThread *thread = nullptr;
        // The callback writes to locals of this loop pass, so the test must wait for it before the
        // pass ends.
        ArchiveExtractor::extract(path, dest(), [&](bool ok, const fnd::Error &e) {
            ++calls;
            succeeded = ok;
            error = e;
            thread = QThread::currentThread();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000)) << f.desc;
        // Lets the pool finish and delivers what is still queued, so that a second completion
        // would be counted before the check for exactly one.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1) << f.desc;
        EXPECT_TRUE(succeeded) << f.desc << ": " << error.localizedDescription().toStdString();
        EXPECT_EQ(thread, QCoreApplication::instance()->thread()) << f.desc;

        for (const Entry &e : entries) {
            const QString target = dest() + "/" + QString::fromUtf8(e.name);
            if (e.kind == Entry::Folder)
                EXPECT_TRUE(QFileInfo(target).isDir()) << f.desc << ": " << e.name.constData();
            else
                EXPECT_EQ(readAll(target), e.data) << f.desc << ": " << e.name.constData();
        }
    }
}

TEST_F(ArchiveExtractorTest, EntriesLeavingTheFolderRefuseTheWholeArchive)
{
    // Points into the box and not to some place elsewhere, so a file wrongly written there would
    // appear in tree(box()).
    const QByteArray absolute = QFile::encodeName(box() + "/absolute.txt");
    struct Case {
        const char *desc;
        QList<Entry> entries;
    };
    // Most cases put a harmless entry first, so an extractor that wrote entries as it met them
    // would leave good.txt behind. From box/dest, both "../escape.txt" and "a/../../escape.txt"
    // lead to box/escape.txt. In the last case neither name contains "..": the way out is the
    // link's target.
    const Case cases[] = {
        {"parent folder", {{Entry::File, "good.txt", "ok"}, {Entry::File, "../escape.txt", "bad"}}},
        {"parent folder inside a path", {{Entry::File, "good.txt", "ok"}, {Entry::File, "a/../../escape.txt", "bad"}}},
        {"backslash parent folder", {{Entry::File, "good.txt", "ok"}, {Entry::File, "..\\escape.txt", "bad"}}},
        {"absolute path", {{Entry::File, "good.txt", "ok"}, {Entry::File, absolute, "bad"}}},
        {"symbolic link", {{Entry::File, "good.txt", "ok"}, {Entry::Link, "link", QFile::encodeName(box())}}},
        {"write through a link", {{Entry::Link, "link", ".."}, {Entry::File, "link/escape.txt", "bad"}}},
    };
    for (const FormatCase &f : Formats) {
        for (const Case &c : cases) {
            const QString path = archive(f.suffix);
            QFile::remove(path);
            ASSERT_TRUE(f.write(path, c.entries)) << f.desc << ", " << c.desc;
            QDir(dest()).removeRecursively();

            fnd::Error error;
            EXPECT_FALSE(ArchiveExtractor::extractSync(path, dest(), &error)) << f.desc << ", " << c.desc;
            EXPECT_EQ(error.domain(), ArchiveExtractor::ErrorDomain) << f.desc << ", " << c.desc;
            EXPECT_EQ(error.code(), ArchiveExtractor::UnsafeEntry)
                << f.desc << ", " << c.desc << ": " << error.localizedDescription().toStdString();
            // Only the empty destination may exist: neither the escaping file nor good.txt.
            EXPECT_EQ(tree(box()), QStringList{"dest"}) << f.desc << ", " << c.desc << ": nothing written anywhere";
        }
    }
}

TEST_F(ArchiveExtractorTest, LinkAlreadyInTheFolderIsNotFollowed)
{
    // Lies outside the box, and is where the file would land if the link were followed.
    const QString elsewhere = m_dir.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    for (const FormatCase &f : Formats) {
        QDir(dest()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dest()));
        // The archive itself is harmless this time; "data/file.txt" leaves the destination only
        // because "data" is already a link there.
        ASSERT_TRUE(QFile::link(elsewhere, dest() + "/data"));
        const QString path = archive(f.suffix);
        QFile::remove(path);
        ASSERT_TRUE(f.write(path, {{Entry::File, "data/file.txt", "bad"}})) << f.desc;

        fnd::Error error;
        EXPECT_FALSE(ArchiveExtractor::extractSync(path, dest(), &error)) << f.desc;
        EXPECT_EQ(error.code(), ArchiveExtractor::UnsafeEntry) << f.desc;
        EXPECT_TRUE(tree(elsewhere).isEmpty()) << f.desc;
    }
}

TEST_F(ArchiveExtractorTest, DamagedArchivesFailCleanly)
{
    // One entry compresses well and the other hardly at all, so the archive stays large and the
    // byte changed at a third of its length falls into the second entry's data. For the stored
    // zip, a third of some 55,000 bytes is past 18,000, well beyond the 5,000 of a.txt.
    const QList<Entry> entries{{Entry::File, "a.txt", QByteArray(5000, 'a')}, {Entry::File, "b.bin", patterned(50000)}};
    struct Case {
        const char *desc;
        std::function<void(QByteArray &)> damage;
        int code;
    };
    // Both formats keep their directory at the end, so cutting 30 bytes there is enough to lose
    // it: a zip's closing record alone takes 22. XOR with 0x55 always changes the byte, whatever
    // its value was.
    const Case cases[] = {
        {"truncated to half", [](QByteArray &b) { b.truncate(b.size() / 2); }, ArchiveExtractor::Damaged},
        {"only the signature left", [](QByteArray &b) { b.truncate(8); }, ArchiveExtractor::Damaged},
        {"directory at the end cut off", [](QByteArray &b) { b.chop(30); }, ArchiveExtractor::Damaged},
        {"a stored byte changed", [](QByteArray &b) { b[b.size() / 3] = char(b[b.size() / 3] ^ 0x55); },
         ArchiveExtractor::Damaged},
    };
    for (const FormatCase &f : Formats) {
        for (const Case &c : cases) {
            const QString path = archive(f.suffix);
            QFile::remove(path);
            // Stored zip entries, so the changed byte reaches the checksum and not the inflater.
            ASSERT_TRUE(f.format == ArchiveFormat::Zip ? writeZip(path, entries, 0) : f.write(path, entries));
            QByteArray bytes = readAll(path);
            c.damage(bytes);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            // Closed before the extractor opens the same path, so that no bytes are left in the
            // write buffer.
            file.close();

            fnd::Error error;
            EXPECT_FALSE(ArchiveExtractor::extractSync(path, dest(), &error)) << f.desc << ", " << c.desc;
            EXPECT_EQ(error.code(), c.code)
                << f.desc << ", " << c.desc << ": " << error.localizedDescription().toStdString();
        }
    }

    struct Other {
        const char *desc;
        QByteArray content; // empty: no file at all
        int code;
    };
    // An empty file exists and opens, so it fails on its format; only a path with nothing behind
    // it gives CannotOpen.
    const Other others[] = {
        {"not an archive", "just some text that is no archive", ArchiveExtractor::UnknownFormat},
        {"empty file", QByteArray(), ArchiveExtractor::UnknownFormat},
        {"no file", "<none>", ArchiveExtractor::CannotOpen},
    };
    for (const Other &o : others) {
        const QString path = m_dir.path() + "/other.bin";
        QFile::remove(path);
        if (o.content != "<none>") {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(o.content);
        }
        fnd::Error error;
        EXPECT_FALSE(ArchiveExtractor::extractSync(path, dest(), &error)) << o.desc;
        EXPECT_EQ(error.code(), o.code) << o.desc;
    }
}

// Forged headers claiming far more than the file holds: the 7z reader asked
// for a buffer of the claimed size (tens of gigabytes for 163 bytes) before it
// found the file short, so the refusal must come from the claim itself.
TEST_F(ArchiveExtractorTest, HeadersClaimingMoreThanTheFileHoldsAreDamaged)
{
    const QList<Entry> entries{{Entry::File, "guide/a.json", "{}"}, {Entry::File, "guide/b.json", patterned(3000)}};
    // The 7z start header: its checksum at 8 covers the next header's offset
    // (at 12) and size (at 20); it is kept right, so only the claim is wrong.
    const auto claim7z = [](QByteArray &b, quint64 offset, quint64 size) {
        // Both fields are written first, because the checksum below is taken over them.
        qToLittleEndian<quint64>(offset, b.data() + 12);
        qToLittleEndian<quint64>(size, b.data() + 20);
        // The 20 bytes are the offset (8), the size (8) and the next header's own checksum (4),
        // which is left as the writer made it.
        const uLong sum = crc32(0L, reinterpret_cast<const Bytef *>(b.constData() + 12), 20);
        qToLittleEndian<quint32>(quint32(sum), b.data() + 8);
    };
    struct Case {
        const char *desc;
        ArchiveFormat format;
        std::function<void(QByteArray &)> forge;
        const char *reason; // in the message
    };
    // The 7z offset counts from the end of the 32-byte start header, so an offset equal to the
    // file's size already lies beyond the end. In the wrapping case the offset is 2^64 - 8, and
    // adding the size 16 overflows to 8, a sum that would look as if it were inside the file.
    const Case cases[] = {
        {"7z header of 30 GB", ArchiveFormat::SevenZip,
         [&](QByteArray &b) { claim7z(b, qFromLittleEndian<quint64>(b.constData() + 12), 30ull << 30); },
         "past the end of the file"},
        {"7z header after the end", ArchiveFormat::SevenZip,
         [&](QByteArray &b) { claim7z(b, quint64(b.size()), 8); }, "past the end of the file"},
        {"7z offset and size wrapping around", ArchiveFormat::SevenZip,
         [&](QByteArray &b) { claim7z(b, ~quint64(0) - 7, 16); }, "past the end of the file"},
        {"zip entry with 64 KiB fields after the end", ArchiveFormat::Zip,
         [](QByteArray &b) {
             // This signature opens an entry in the zip's central directory; the last match
             // belongs to guide/b.json.
             const qsizetype last = b.lastIndexOf("PK\x01\x02");
             // Three lengths of 65,535 claim 196,605 bytes after the entry, while the whole file
             // holds only a few thousand.
             for (int field = 28; field <= 32; field += 2) // name, extra field, comment lengths
                 qToLittleEndian<quint16>(0xFFFF, b.data() + last + field);
         },
         "unreadable zip entry header"},
    };
    for (const Case &c : cases) {
        const bool is7z = c.format == ArchiveFormat::SevenZip;
        const QString path = archive(is7z ? ".7z" : ".zip");
        QFile::remove(path);
        QDir(dest()).removeRecursively();
        ASSERT_TRUE(is7z ? write7z(path, entries) : writeZip(path, entries)) << c.desc;
        QByteArray bytes = readAll(path);
        c.forge(bytes);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        fnd::Error error;
        EXPECT_FALSE(ArchiveExtractor::extractSync(path, dest(), &error)) << c.desc;
        EXPECT_EQ(error.code(), ArchiveExtractor::Damaged) << c.desc;
        // Other kinds of damage share the same code, so the message is what shows that the claim
        // itself was refused.
        EXPECT_TRUE(error.localizedDescription().contains(c.reason))
            << c.desc << ": " << error.localizedDescription().toStdString();
        EXPECT_TRUE(tree(dest()).isEmpty()) << c.desc;
    }
}

TEST_F(ArchiveExtractorTest, CompletionIsSkippedOnceItsContextIsGone)
{
    const QString path = archive(".zip");
    ASSERT_TRUE(writeZip(path, {{Entry::File, "a.txt", "a"}}));
    bool called = false;
    auto *context = new QObject;
    ArchiveExtractor::extract(path, dest(), [&](bool, const fnd::Error &) { called = true; }, context);
    // Deleted before this thread handles events again, so a completion queued for the main thread
    // can no longer be delivered.
    delete context;
    // First the work ends, then anything it queued gets its chance to run; only after both does an
    // untouched flag prove that the callback was skipped.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    EXPECT_EQ(readAll(dest() + "/a.txt"), "a") << "the work itself still happens";
}

TEST_F(ArchiveExtractorTest, RefusedArchiveInTheBackgroundReportsOneFailure)
{
    for (const FormatCase &f : Formats) {
        const QString path = archive(f.suffix);
        QFile::remove(path);
        ASSERT_TRUE(f.write(path, {{Entry::File, "good.txt", "ok"}, {Entry::File, "../escape.txt", "bad"}})) << f.desc;
        QDir(dest()).removeRecursively();

        int calls = 0;
        // Starts as true, the opposite of what is expected, so that only the callback can make the
        // check below pass.
        bool succeeded = true;
        fnd::Error error;
        ArchiveExtractor::extract(path, dest(), [&](bool ok, const fnd::Error &e) {
            ++calls;
            succeeded = ok;
            error = e;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000)) << f.desc;
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1) << f.desc;
        EXPECT_FALSE(succeeded) << f.desc;
        EXPECT_EQ(error.code(), ArchiveExtractor::UnsafeEntry) << f.desc;
        EXPECT_EQ(tree(box()), QStringList{"dest"}) << f.desc;
    }
}

// One named entry into one file: the file holds exactly that entry's bytes
// or, after any failure, what it held before; nothing else appears beside it.
TEST_F(ArchiveExtractorTest, OneNamedEntryReplacesItsFileOrLeavesItAsItWas)
{
    const QByteArray model = patterned(70000);
    // The order and names are traps for loose matching: "skin.obj.d" begins with the wanted name
    // and "sub/skin.obj" ends with it, and both come before the real "skin.obj".
    const QList<Entry> entries{{Entry::File, "readme.txt", "first"},
                               {Entry::Folder, "skin.obj.d", {}},
                               {Entry::File, "sub/skin.obj", "the other one"},
                               {Entry::File, "skin.obj", model},
                               {Entry::File, "../up.obj", "named to leave"},
                               {Entry::File, "模型.obj", "汉字"}};
    // Put into the output file before each case, so a failure that truncated or removed the file
    // would show.
    const QByteArray before = "what was there";
    struct Case {
        const char *desc;
        const char *entry;
        std::function<bool(const QString &)> make; // writes the archive
        QByteArray expected;                       // the file afterwards
        int code;                                  // 0: succeeds
    };
    const auto good = [&](const QString &p) { return write7z(p, entries); };
    // Changes one byte at a third of the length. The 70,000 bytes of the model barely compress and
    // fill most of the archive, so the change hits packed data and not the headers.
    const auto damaged = [&](const QString &p) {
        if (!write7z(p, entries))
            return false;
        QByteArray bytes = readAll(p);
        bytes[bytes.size() / 3] = char(bytes[bytes.size() / 3] ^ 0x55);
        QFile file(p);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    };
    // "../up.obj" succeeds here although a full extraction refuses such a name: the caller gives
    // the output path, and the entry's name serves only for finding it. In the last case the
    // writer does nothing and reports success, so the extractor meets a path without a file.
    const Case cases[] = {
        {"a large entry after others", "skin.obj", good, model, 0},
        {"the first entry", "readme.txt", good, "first", 0},
        {"a name in a folder, exactly", "sub/skin.obj", good, "the other one", 0},
        {"a name that would leave, written only to the file", "../up.obj", good, "named to leave", 0},
        {"a Chinese name", "模型.obj", good, "汉字", 0},
        {"no such entry", "none.obj", good, before, ArchiveExtractor::MissingEntry},
        {"only a part of a name", "skin", good, before, ArchiveExtractor::MissingEntry},
        {"an empty name", "", good, before, ArchiveExtractor::MissingEntry},
        {"a folder", "skin.obj.d", good, before, ArchiveExtractor::Unsupported},
        {"a damaged archive", "skin.obj", damaged, before, ArchiveExtractor::Damaged},
        {"a zip archive", "skin.obj", [&](const QString &p) { return writeZip(p, entries); }, before,
         ArchiveExtractor::UnknownFormat},
        {"no archive", "skin.obj", [](const QString &) { return true; }, before, ArchiveExtractor::CannotOpen},
    };
    const ProcessLocale plainC("C");
    for (const Case &c : cases) {
        // Takes the destination and the previous case's output with it, so each case starts from
        // the same tree.
        QDir(box()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dest()));
        const QString path = archive(".7z");
        QFile::remove(path);
        ASSERT_TRUE(c.make(path)) << c.desc;
        const QString out = dest() + "/model.obj";
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(before) == before.size()) << c.desc;
        file.close();

        fnd::Error error;
        const bool ok = ArchiveExtractor::extractEntrySync(path, QString::fromUtf8(c.entry), out, &error);
        // Code 0 in the table means success, so this one line checks both outcomes.
        EXPECT_EQ(ok, c.code == 0) << c.desc << ": " << error.localizedDescription().toStdString();
        if (c.code != 0) {
            EXPECT_EQ(error.code(), c.code) << c.desc << ": " << error.localizedDescription().toStdString();
            EXPECT_FALSE(error.localizedDescription().isEmpty()) << c.desc;
        }
        EXPECT_EQ(readAll(out), c.expected) << c.desc;
        // A temporary file left beside the output, or an up.obj in the box, would add a name to
        // this list.
        EXPECT_EQ(tree(box()), (QStringList{"dest", "dest/model.obj"})) << c.desc;
    }
}
