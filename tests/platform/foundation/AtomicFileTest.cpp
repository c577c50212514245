/*
 * Checks that replacing a file is all or nothing: after a finished write the target holds the new
 * bytes, and after a kill, a write error or an abandoned writer it still holds the old ones. Each
 * test starts from a target with known content and also looks beside it for ".tmp" files, because
 * new data is gathered there until the commit. For the kill, the test program starts itself again
 * as a child that runs a helper test, with the target's path passed in the environment.
 */
#include "foundation/AtomicFile.h"
#include "support/TempSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const char *const ChildPathVariable = "KX_ATOMIC_FILE_CHILD_TARGET";

// Hidden files must be included, since the temporary names begin with a dot.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
        .filter(QRegularExpression(R"(\.tmp$)"));
}

// Caps the size of files this process may write, as a full disk would, and
// turns the signal the kernel sends then into a plain write error.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Ignored before the limit is lowered: the signal's default action would end the test
        // process instead of letting the write return EFBIG.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit changes. The hard one stays, so the destructor can raise the limit
        // again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved {};
    void (*m_handler)(int) = nullptr;
};

class AtomicFileTest : public ::testing::Test {
protected:
    // Must stay ahead of target, whose initializer asks it for the root folder.
    testsupport::TempSandbox sandbox;
    QString target = sandbox.root() + "/Documents/record.bin";
    QByteArray oldContent = QByteArray("old record, whole\n").repeated(64);

    // Needs the Documents folder to exist already, since writeFile() fails with ENOENT when the
    // folder is missing.
    void SetUp() override { ASSERT_TRUE(fnd::AtomicFile::writeFile(target, oldContent)); }
};

} // namespace

TEST_F(AtomicFileTest, WriteReplacesTheWholeFileAndLeavesNoTemporaryFile)
{
    // Three bytes over the old 1,152: writing in place without truncating would leave the old tail
    // behind.
    const QByteArray shorter = "new";
    fnd::Error error;
    ASSERT_TRUE(fnd::AtomicFile::writeFile(target, shorter, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(fnd::AtomicFile::readFile(target), shorter);
    EXPECT_TRUE(leftovers(sandbox.root() + "/Documents").isEmpty());
}

TEST_F(AtomicFileTest, WriterKilledMidWriteLeavesTheOldFileWhole)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ChildPathVariable, target);
    child.setProcessEnvironment(env);
    // The helper's name starts with DISABLED_ to keep it out of ordinary runs, so the second flag
    // is needed besides the filter.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=AtomicFileChild.DISABLED_WritesSlowlyUntilKilled",
                 "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForStarted(10000));

    // The child announces when the first megabyte sits in its temporary file.
    QByteArray said;
    // Output can arrive in pieces, so it is collected until the word is complete. The loop also
    // ends on a timeout or when the child exits, which the assertion below then reports.
    while (!said.contains("writing") && child.waitForReadyRead(20000))
        said += child.readAllStandardOutput();
    ASSERT_TRUE(said.contains("writing")) << said.toStdString() << child.readAllStandardError().toStdString();
    const QStringList temporary = leftovers(sandbox.root() + "/Documents");
    ASSERT_EQ(temporary.size(), 1) << "the child is writing beside the target";
    // At least, not exactly, 1,048,576 bytes: the child keeps adding 4,096 at a time while this
    // looks.
    EXPECT_GE(QFileInfo(sandbox.root() + "/Documents/" + temporary.first()).size(), 1 << 20);

    // SIGKILL cannot be caught, so no destructor in the child gets to remove the temporary file.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    EXPECT_EQ(fnd::AtomicFile::readFile(target), oldContent);
    // An abandoned temporary file does not stand in the way of the next write.
    ASSERT_TRUE(fnd::AtomicFile::writeFile(target, "next"));
    EXPECT_EQ(fnd::AtomicFile::readFile(target), QByteArray("next"));
}

// Runs only inside the child started above.
TEST(AtomicFileChild, DISABLED_WritesSlowlyUntilKilled)
{
    const QString path = qEnvironmentVariable(ChildPathVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "helper for WriterKilledMidWriteLeavesTheOldFileWhole";
    fnd::AtomicFile file(path);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write(QByteArray(1 << 20, 'n')));
    std::fputs("writing\n", stdout);
    // Standard output is a pipe here and therefore buffered; without the flush the parent would
    // wait in vain for the word.
    std::fflush(stdout);
    // Bounded, so a parent that never kills does not leave this running.
    for (int i = 0; i < 3000; ++i) {
        // With the pause below, 3,000 rounds last at least 30 seconds, ample time for the parent
        // to look and kill.
        ASSERT_TRUE(file.write(QByteArray(4096, 'n')));
        QThread::msleep(10);
    }
}

TEST_F(AtomicFileTest, WriteFailingMidwayLeavesTheOldFileWholeAndCleansUp)
{
    fnd::Error error;
    {
        // 64 KiB lets the 1 MiB write begin and then fail partway. The inner scope lifts the limit
        // before the checks.
        FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(fnd::AtomicFile::writeFile(target, QByteArray(1 << 20, 'x'), &error));
    }
    EXPECT_EQ(error.domain(), fnd::AtomicFile::ErrorDomain);
    EXPECT_EQ(error.code(), EFBIG);
    EXPECT_TRUE(error.localizedDescription().contains(target)) << error.localizedDescription().toStdString();
    EXPECT_EQ(fnd::AtomicFile::readFile(target), oldContent);
    EXPECT_TRUE(leftovers(sandbox.root() + "/Documents").isEmpty());
}

TEST_F(AtomicFileTest, DiscardedOrDestroyedWriterKeepsTheOldFile)
{
    {
        fnd::AtomicFile file(target);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("partial"));
        // Shows that a temporary file did exist, so its absence after the scope is the
        // destructor's work; commit() is never called.
        EXPECT_TRUE(QFile::exists(file.temporaryPath()));
    }
    EXPECT_EQ(fnd::AtomicFile::readFile(target), oldContent);
    EXPECT_TRUE(leftovers(sandbox.root() + "/Documents").isEmpty());
}

TEST_F(AtomicFileTest, MissingFolderOrFileIsAnErrorNotAnEmptyRead)
{
    fnd::Error error;
    EXPECT_FALSE(fnd::AtomicFile::writeFile(sandbox.root() + "/absent/x", "x", &error));
    EXPECT_EQ(error.code(), ENOENT);
    // An empty file would give an empty array, while a failed read gives no value at all.
    EXPECT_EQ(fnd::AtomicFile::readFile(sandbox.root() + "/absent/x", &error), std::nullopt);
    EXPECT_FALSE(error.localizedDescription().isEmpty());
}

TEST_F(AtomicFileTest, ReplacementKeepsThePermissionsOfTheOldFile)
{
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(fnd::AtomicFile::writeFile(target, "secret"));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &info), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AtomicFileTest, AnOwnerOnlyFileIsOwnerOnlyFromItsFirstByteWhateverTheOldFileWas)
{
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString fresh = sandbox.root() + "/Documents/fresh.bin";
    // One path has an old file readable by all, whose permissions must not be carried over; the
    // other has no old file to take them from.
    for (const QString &path : {target, fresh}) {
        SCOPED_TRACE(path.toStdString());
        fnd::AtomicFile file(path, fnd::AtomicFile::Access::OwnerOnly);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("token"));
        struct stat info {};
        // Looked at before the commit, while the data is still only in the temporary file.
        ASSERT_EQ(stat(QFile::encodeName(file.temporaryPath()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << "the temporary file, which a kill would leave";
        ASSERT_TRUE(file.commit());
        ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(fnd::AtomicFile::readFile(path), QByteArray("token"));
    }
}

TEST_F(AtomicFileTest, AStartRemovesTheLeftoversOfItsOwnFileOnly)
{
    const QString folder = sandbox.root() + "/Documents";
    const QStringList own = {".record.bin.0123abcd.tmp", ".record.bin.ffffffff.tmp"};
    // Each name misses the pattern in one way: another file's name, an ending after ".tmp", no
    // leading dot, a middle part that is not hexadecimal, and a longer file name that merely
    // begins with "record.bin".
    const QStringList others = {".other.bin.0123abcd.tmp", ".record.bin.0123abcd.tmp.keep", "record.bin.0123abcd.tmp",
                                ".record.bin.xyz.tmp", ".record.binx.0123abcd.tmp"};
    for (const QString &name : own + others)
        sandbox.writeFile("Documents/" + name, "left behind");
    // The return value is the number of files removed, two here.
    EXPECT_EQ(fnd::AtomicFile::removeStaleTemporaries(target), int(own.size()));
    QStringList remaining = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    remaining.removeAll("record.bin");
    QStringList expected = others;
    expected.sort();
    remaining.sort();
    EXPECT_EQ(remaining, expected);
    EXPECT_EQ(fnd::AtomicFile::readFile(target), oldContent) << "the file itself stays";
}
