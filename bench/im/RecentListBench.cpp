// What rebuilding the recent list costs: MyRecentViewController's
// reloadRecentList over 300 conversations, each row asking the chat store for
// its latest 50 messages and summarising the newest, until every row is
// complete, against what it cannot beat: bare SQLite queries that list the
// same conversations and read the same 50 messages of each.
#include "ChatBenchAccount.h"

#include "im/MyChatModel.h"
#include "im/MyRecentViewController.h"

#include "im/Store.h"
#include "ui/table/TableView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kRecentConversations = 300;
constexpr int kRecentMessagesEach = 60;
constexpr int kRecentLatest = MyRecentViewController::LatestMessages;

QString &benchUser()
{
    static QString user = QStringLiteral("recentbench%1").arg(QCoreApplication::applicationPid());
    return user;
}

// The store the chat client opens for the account: filled before it logs in.
void fillStore(im::Store &store, const QString &identifier)
{
    for (int c = 0; c < kRecentConversations; ++c) {
        const QString peer = QStringLiteral("peer%1").arg(c);
        for (int n = 0; n < kRecentMessagesEach; ++n) {
            im::Store::Row row;
            row.msgId = QStringLiteral("r%1-%2").arg(c).arg(n);
            row.receiver = peer;
            row.sender = n % 2 ? peer : identifier;
            row.self = n % 2 == 0;
            row.timestamp = 1700000000 + c * 1000 + n;
            row.status = 2;
            row.elemsXml = QStringLiteral("<elems xmlns=\"urn:kx:im:1\"><text>第%1局打得不错[微笑]</text></elems>")
                               .arg(n)
                               .toUtf8();
            store.addMessage(row);
        }
    }
}

bool loggedIn()
{
    static const bool ok = chatBenchLogIn(benchUser(), fillStore);
    return ok;
}

bool allComplete(const MyRecentViewController &list)
{
    return std::all_of(list.recentChatList().cbegin(), list.recentChatList().cend(),
                       [](const auto &row) { return !row->detailInfo.isEmpty(); });
}

void BM_RecentListReload(benchmark::State &state)
{
    if (!loggedIn())
        return state.SkipWithError("login failed");
    MyRecentViewController list;
    list.view()->setFrame(ui::Rect(0, 0, 375, 603));
    list.loadViewIfNeeded();
    for (auto _ : state) {
        list.reloadRecentList();
        const QDeadlineTimer deadline(30000);
        while (!allComplete(list) && !deadline.hasExpired())
            QCoreApplication::processEvents();
        list.tableView()->layoutIfNeeded();
        if (list.recentChatList().size() != kRecentConversations || !allComplete(list))
            return state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_RecentListReload)->Unit(benchmark::kMillisecond);

// The floor: the conversations and the same 50 messages of each, read by
// plain prepared statements on the same file.
void BM_RecentListBareSqlite(benchmark::State &state)
{
    if (!loggedIn())
        return state.SkipWithError("login failed");
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(chatBenchStorePath(benchUser()).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return state.SkipWithError("no store");
    sqlite3_stmt *conversations = nullptr;
    sqlite3_stmt *latest = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, receiver, unread FROM conversations ORDER BY last_seq DESC", -1,
                       &conversations, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT msg_id, self, sender, ts, status, elems FROM messages WHERE type = ? AND receiver = ?"
                       " ORDER BY seq DESC LIMIT ?",
                       -1, &latest, nullptr);
    for (auto _ : state) {
        qint64 bytes = 0;
        int rows = 0;
        sqlite3_reset(conversations);
        while (sqlite3_step(conversations) == SQLITE_ROW) {
            sqlite3_reset(latest);
            sqlite3_bind_int(latest, 1, sqlite3_column_int(conversations, 0));
            sqlite3_bind_text(latest, 2, reinterpret_cast<const char *>(sqlite3_column_text(conversations, 1)),
                              sqlite3_column_bytes(conversations, 1), SQLITE_TRANSIENT);
            sqlite3_bind_int(latest, 3, kRecentLatest);
            while (sqlite3_step(latest) == SQLITE_ROW)
                bytes += sqlite3_column_bytes(latest, 5);
            ++rows;
        }
        benchmark::DoNotOptimize(bytes);
        if (rows != kRecentConversations)
            return state.SkipWithError("rows missing");
    }
    sqlite3_finalize(latest);
    sqlite3_finalize(conversations);
    sqlite3_close(db);
}
BENCHMARK(BM_RecentListBareSqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Aim: the rebuilt list within 5 times the floor.
    return runChatBenchmarks(argc, argv,
        {{"BM_RecentListReload", "BM_RecentListBareSqlite",
          "the recent list rebuilt over 300 conversations, each reading its latest 50 messages, against bare SQLite "
          "queries reading the same messages (aim <= 5)"}});
}
