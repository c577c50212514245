// The download item store under a process killed while it writes: a record
// saved before the kill is found whole at the next start, and every record
// found tells one consistent write.
#include "video/KXDownloaderDao.h"

#include "support/KilledChild.h"
#include "support/TempSandbox.h"

#include "foundation/Sandbox.h"

#include <gtest/gtest.h>

namespace {

const char *const kDaoKillRootVariable = "KX_DAO_KILL_ROOT";
const QString kDaoKillChildTest = QStringLiteral("KXDownloaderDaoKillChild.DISABLED_WritesUntilKilled");
const QString kDaoKillQueue = QStringLiteral("killed");
const QString kDaoKillSaved = QStringLiteral("http://127.0.0.1/saved.mp4");
constexpr int kDaoKillTrials = 6;
constexpr int kDaoKillMaxPauseMicroseconds = 30000;

QString generationUrl(int generation)
{
    return QStringLiteral("http://127.0.0.1/gen-%1.mp4").arg(generation);
}

} // namespace

TEST(KXDownloaderDaoKillTest, ARecordSavedBeforeAKillIsFoundWholeAfterTheNextStart)
{
    for (int trial = 0; trial < kDaoKillTrials; ++trial) {
        SCOPED_TRACE(trial);
        testsupport::TempSandbox sandbox;
        const testsupport::KilledChild::Outcome child = testsupport::KilledChild::run(
            kDaoKillChildTest, {{kDaoKillRootVariable, sandbox.root()}}, kDaoKillMaxPauseMicroseconds,
            quint32(trial) * 104729u + 3u);
        ASSERT_TRUE(child.ready) << child.output.toStdString();
        ASSERT_TRUE(child.killed) << child.output.toStdString();

        KXDownloaderDao store;
        const auto found = store.itemsWithIdentifier(kDaoKillQueue);
        ASSERT_TRUE(found.has_value()) << "the store file is readable";
        bool saved = false;
        for (const auto &item : *found) {
            if (item->url() == kDaoKillSaved) {
                saved = true;
                EXPECT_EQ(item->status(), 4);
                EXPECT_EQ(item->path(), "saved.mp4");
                EXPECT_EQ(item->resumeData(), QByteArray("resume"));
                EXPECT_EQ(item->totalBytesWritten(), 8388608);
                continue;
            }
            // A later record: either only made, or made and then written whole.
            const int generation = item->url().section('-', 1).section('.', 0, 0).toInt();
            ASSERT_EQ(item->url(), generationUrl(generation));
            if (item->status() != 0) {
                EXPECT_EQ(item->status(), 1 + generation % 4);
                EXPECT_EQ(item->totalBytesWritten(), qint64(generation) * 1000);
            }
        }
        EXPECT_TRUE(saved) << "the record saved before the kill";
    }
}

// Runs only inside the children started above: saves one record, says ready,
// then makes and writes more until it is killed.
TEST(KXDownloaderDaoKillChild, DISABLED_WritesUntilKilled)
{
    const QString root = qEnvironmentVariable(kDaoKillRootVariable);
    if (root.isEmpty())
        GTEST_SKIP() << "helper for KXDownloaderDaoKillTest";
    fnd::Sandbox::setRoot(root);
    KXDownloaderDao store;
    store.inSync([](KXDownloaderDao &context) {
        const auto item = context.createOrUpdateItemWithIdentifier(kDaoKillQueue, kDaoKillSaved);
        item->setStatus(4);
        item->setPath(QStringLiteral("saved.mp4"));
        item->setResumeData(QByteArray("resume"));
        item->setTotalBytesWritten(8388608);
    });
    testsupport::KilledChild::announceReady();
    // Bounded, so a parent that never kills does not leave this running.
    for (int generation = 1; generation < 20000; ++generation) {
        store.inSync([generation](KXDownloaderDao &context) {
            const auto item = context.createOrUpdateItemWithIdentifier(kDaoKillQueue, generationUrl(generation));
            item->setStatus(1 + generation % 4);
            item->setTotalBytesWritten(qint64(generation) * 1000);
        });
    }
}
