/*
 * Runs im::Store against SQLite files in temporary directories and checks what its reads give back
 * after messages, history and status changes go in. New messages raise the unread count and move
 * the last archive id, while history is filed before what is stored and does neither. Pages come
 * newest first and start just before a given message id. Each test opens its own file, so no state
 * passes between them.
 */
#include "im/Store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Every row carries the same timestamp, 100, so the orders expected below come from how rows were
// stored and not from their time.
im::Store::Row row(const QString &id, const QString &archiveId = {}, bool self = false)
{
    im::Store::Row r;
    r.msgId = id;
    r.receiver = "peer";
    r.self = self;
    r.sender = self ? "me" : "peer";
    r.timestamp = 100;
    r.status = 2;
    r.elemsXml = "<elems/>";
    r.archiveId = archiveId;
    return r;
}

QStringList idsOf(const QList<im::Store::Row> &rows)
{
    QStringList ids;
    for (const im::Store::Row &r : rows)
        ids << r.msgId;
    return ids;
}

} // namespace

// The tables are made by hand without an archive id column, so opening the store has to bring the
// file up to date while keeping its one message and its unread count of 1.
TEST(StoreTest, AStoreWrittenBeforeTheArchiveColumnKeepsItsMessagesAndTakesArchiveIds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.sqlite");
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE conversations (type INTEGER, receiver TEXT, unread INTEGER DEFAULT 0,"
                           " last_seq INTEGER DEFAULT 0, PRIMARY KEY (type, receiver));"
                           "CREATE TABLE messages (seq INTEGER PRIMARY KEY AUTOINCREMENT, msg_id TEXT UNIQUE,"
                           " type INTEGER, receiver TEXT, self INTEGER, sender TEXT, ts INTEGER, status INTEGER, elems BLOB);"
                           "INSERT INTO messages (msg_id, type, receiver, self, sender, ts, status, elems)"
                           " VALUES ('old', 1, 'peer', 0, 'peer', 1, 2, '<elems/>');"
                           "INSERT INTO conversations VALUES (1, 'peer', 1, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The raw handle is closed before the store opens the same file, leaving the store as the only
    // connection to it.
    sqlite3_close(db);

    im::Store store(path);
    ASSERT_TRUE(store.isOpen());
    EXPECT_EQ(idsOf(store.messages(1, "peer", 10, {})), QStringList{"old"});
    EXPECT_TRUE(store.addMessage(row("new", "A2")));
    EXPECT_EQ(store.lastArchiveId(), "A2");
    EXPECT_FALSE(store.addMessage(row("old", "A1"))) << "a duplicate is not added again";
    EXPECT_EQ(store.oldestArchiveId(1, "peer"), "A1") << "but takes the archive id it lacked";
    EXPECT_EQ(store.lastArchiveId(), "A1") << "the last one seen, as the catch-up reads them in order";
    // The old count of 1 plus the new message gives 2; the repeated "old" adds nothing.
    EXPECT_EQ(store.unread(1, "peer"), 2);
}

TEST(StoreTest, HistoryGoesBeforeEveryStoredMessageAndIsNotNews)
{
    QTemporaryDir dir;
    im::Store store(dir.filePath("s.sqlite"));
    ASSERT_TRUE(store.addMessage(row("m3", "A3")));
    // The batch runs oldest first and overlaps the stored m3. Only the rows really inserted are
    // returned, in the order given.
    const QList<im::Store::Row> added = store.addHistory(1, "peer", {row("m1", "A1"), row("m2", "A2"), row("m3", "A3")});
    EXPECT_EQ(idsOf(added), (QStringList{"m1", "m2"})) << "m3 was stored already";
    EXPECT_EQ(idsOf(store.messages(1, "peer", 10, {})), (QStringList{"m3", "m2", "m1"}));
    // The message named as the starting point is itself left out of the page.
    EXPECT_EQ(idsOf(store.messages(1, "peer", 10, "m2")), QStringList{"m1"});
    EXPECT_EQ(store.oldestArchiveId(1, "peer"), "A1");
    EXPECT_EQ(store.unread(1, "peer"), 1);
    EXPECT_EQ(store.lastArchiveId(), "A3") << "older history never moves the catch-up's place";

    // A conversation known only from its history.
    EXPECT_EQ(store.addHistory(1, "other", {row("o1", "B1")}).size(), 1);
    ASSERT_EQ(store.conversations().size(), 2);
    EXPECT_EQ(store.unread(1, "other"), 0);
}

TEST(StoreTest, APagePassesOverDeletedMessagesAndStillFillsItsCount)
{
    QTemporaryDir dir;
    im::Store store(dir.filePath("s.sqlite"));
    for (const char *id : {"m1", "m2", "m3", "m4", "m5", "m6", "m7"})
        ASSERT_TRUE(store.addMessage(row(id)));
    // Status 4 is the one a page leaves out; the rows stay in the table and still count as
    // positions.
    for (const char *id : {"m2", "m4", "m5"})
        ASSERT_TRUE(store.setStatus(id, 4));
    const auto page = [&](int count, const QString &before) {
        QStringList ids;
        store.readPage(1, "peer", count, before, [&](const im::Store::PageRow &r) {
            ids << QString::fromUtf8(r.msgId);
            EXPECT_EQ(QByteArray(r.elemsXml.data(), r.elemsXml.size()), QByteArray("<elems/>"));
            EXPECT_EQ(QString::fromUtf8(r.sender), "peer");
        });
        return ids;
    };
    struct Case {
        int count;
        const char *before;
        QStringList ids;
    };
    // With m2, m4 and m5 deleted, three from the newest end gives m7 and m6, skips m5 and m4, and
    // fills up with m3. Fewer ids than asked for means the conversation has run out.
    const Case cases[] = {
        {2, "", {"m7", "m6"}},
        {3, "", {"m7", "m6", "m3"}},  // the deleted run in between takes a second round
        {2, "m6", {"m3", "m1"}},
        {10, "", {"m7", "m6", "m3", "m1"}},
        {1, "m3", {"m1"}},
        {5, "m1", {}},
        {1, "m5", {"m3"}},            // from a deleted one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 before '%2'").arg(c.count).arg(c.before).toStdString());
        EXPECT_EQ(page(c.count, c.before), c.ids);
        QStringList viaRows;
        for (const im::Store::Row &r : store.messages(1, "peer", c.count, c.before))
            viaRows << r.msgId;
        EXPECT_EQ(viaRows, c.ids) << "both readings agree";
    }
}
