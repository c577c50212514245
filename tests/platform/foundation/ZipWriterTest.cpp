/*
 * Archives a handful of in-memory entries into a temporary folder, then reads the zip back as raw
 * bytes and through the extractor. The writer is judged by what comes out of the archive, by its
 * size and by two runs matching, while the failure test looks at the error it reports.
 */
#include "foundation/ArchiveExtractor.h"
#include "foundation/ZipWriter.h"
#include "support/TempSandbox.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Gives an empty array both for an empty file and for one that cannot be opened.
QByteArray zipWriterRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ZipWriterTest, EntriesUnpackAsWrittenAndTheSameEntriesGiveTheSameBytes)
{
    testsupport::TempSandbox sandbox;
    const QList<fnd::ZipWriter::Entry> entries = {
        {"pack/configer.json", R"({"items":[]})"},
        {"pack/big.lua", QByteArray("print('x')\n").repeated(5000)},
        {"pack/empty.lua", QByteArray()},
        {"pack/deeper/note.txt", "\xe4\xb8\xad\n"},
    };
    const QString first = sandbox.root() + "/first.zip";
    const QString second = sandbox.root() + "/second.zip";
    fnd::Error error;
    ASSERT_TRUE(fnd::ZipWriter::write(first, entries, &error)) << error.localizedDescription().toStdString();
    ASSERT_TRUE(fnd::ZipWriter::write(second, entries));
    EXPECT_EQ(zipWriterRead(first), zipWriterRead(second)) << "a fixed date: the same entries, the same bytes";
    // The Lua entry alone is 11 bytes repeated 5000 times, 55000 bytes, so it could not fit here
    // uncompressed.
    EXPECT_LT(zipWriterRead(first).size(), 5000) << "deflated";

    const QString out = sandbox.root() + "/out";
    ASSERT_TRUE(fnd::ArchiveExtractor::extractSync(first, out, &error)) << error.localizedDescription().toStdString();
    for (const auto &entry : entries)
        EXPECT_EQ(zipWriterRead(out + "/" + entry.name), entry.data) << entry.name.toStdString();
}

TEST(ZipWriterTest, AnUnwritablePlaceFailsWithTheReasonAndLeavesNothing)
{
    testsupport::TempSandbox sandbox;
    // The parent folders are not created first, so the write has nowhere to put its file.
    const QString path = sandbox.root() + "/missing/folder/a.zip";
    fnd::Error error;
    EXPECT_FALSE(fnd::ZipWriter::write(path, {{"a.txt", "a"}}, &error));
    EXPECT_EQ(error.domain(), fnd::ZipWriter::ErrorDomain);
    EXPECT_TRUE(error.localizedDescription().contains(path)) << error.localizedDescription().toStdString();
    EXPECT_FALSE(QFile::exists(path));
}
