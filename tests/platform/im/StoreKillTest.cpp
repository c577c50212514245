// The chat store under a process killed while it writes messages: the file
// opens again at the last committed message, with the message rows, the
// conversation's unread count and the last archive id all of that moment.
#include "im/Store.h"
#include "support/KilledChild.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char *const kStoreKillPathVariable = "KX_IM_KILL_STORE";
const QString kStoreKillChildTest = QStringLiteral("StoreKillChild.DISABLED_WritesUntilKilled");
constexpr int kStoreKillTrials = 10;
constexpr int kStoreKillMaxPauseMicroseconds = 60000;

im::Store::Row numbered(int n)
{
    im::Store::Row row;
    row.msgId = QStringLiteral("m%1").arg(n);
    row.receiver = QStringLiteral("peer");
    row.sender = QStringLiteral("peer");
    row.timestamp = 1000 + n;
    row.status = 2;
    row.elemsXml = QStringLiteral("<elems xmlns=\"urn:kx:im:1\"><text>%1</text></elems>").arg(n).toUtf8();
    row.archiveId = QStringLiteral("a%1").arg(n);
    return row;
}

} // namespace

TEST(StoreKillTest, AKilledWriteLeavesTheLastCommittedMessageCountAndArchiveId)
{
    int mostStored = 0;
    for (int trial = 0; trial < kStoreKillTrials; ++trial) {
        SCOPED_TRACE(trial);
        QTemporaryDir dir;
        const QString path = dir.filePath("IM/account.sqlite");
        const testsupport::KilledChild::Outcome child = testsupport::KilledChild::run(
            kStoreKillChildTest, {{kStoreKillPathVariable, path}}, kStoreKillMaxPauseMicroseconds,
            quint32(trial) * 104729u + 3u);
        ASSERT_TRUE(child.ready) << child.output.toStdString();
        ASSERT_TRUE(child.killed) << child.output.toStdString();

        im::Store store(path);
        ASSERT_TRUE(store.isOpen());
        const QList<im::Store::Row> rows = store.messages(1, "peer", 1 << 20, QString());
        const int count = int(rows.size());
        mostStored = std::max(mostStored, count);
        // Newest first, and no gap: message n is there only with every one before it.
        for (int i = 0; i < count; ++i) {
            const im::Store::Row expected = numbered(count - 1 - i);
            EXPECT_EQ(rows.at(i).msgId, expected.msgId);
            EXPECT_EQ(rows.at(i).elemsXml, expected.elemsXml);
            EXPECT_EQ(rows.at(i).archiveId, expected.archiveId);
        }
        EXPECT_EQ(store.unread(1, "peer"), count);
        EXPECT_EQ(store.lastArchiveId(), count == 0 ? QString() : numbered(count - 1).archiveId);
        // And it takes the next message.
        EXPECT_TRUE(store.addMessage(numbered(count)));
        EXPECT_EQ(store.unread(1, "peer"), count + 1);
    }
    // Some child got to write before its kill, or nothing above was tried.
    EXPECT_GT(mostStored, 0);
    RecordProperty("most_stored", mostStored);
}

// Runs only inside the children started above: stores numbered messages
// one after the other until it is killed.
TEST(StoreKillChild, DISABLED_WritesUntilKilled)
{
    const QString path = qEnvironmentVariable(kStoreKillPathVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "helper for StoreKillTest";
    im::Store store(path);
    ASSERT_TRUE(store.isOpen());
    testsupport::KilledChild::announceReady();
    for (int n = 0; n < 200000; ++n)
        ASSERT_TRUE(store.addMessage(numbered(n)));
}
