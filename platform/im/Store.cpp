/*
 * Keeps messages, conversations, friend requests and a small key-value table in an SQLite file
 * through one connection. If opening or creating the tables fails, m_db stays null; reads then
 * come back empty and writes change nothing. Writes that touch several tables run between BEGIN
 * IMMEDIATE and COMMIT, with ROLLBACK when a step fails. Messages are ordered by seq: new ones
 * take rising numbers, while history from the archive takes falling ones below the lowest stored.
 * Statements on the frequent paths are prepared once, kept in m_prepared and shared, so each has
 * to be reset before its next use.
 */
#include "im/Store.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace im {
namespace {

// The unique msg_id is what makes a repeated message detectable, and seq, not ts, decides the
// order of messages. The index starts with type and receiver and ends with seq, so a page of one
// conversation is read in order without sorting. Every statement is IF NOT EXISTS because the
// whole text runs at each opening.
constexpr const char *kStoreSchema = R"sql(
CREATE TABLE IF NOT EXISTS conversations (type INTEGER, receiver TEXT, unread INTEGER DEFAULT 0,
  last_seq INTEGER DEFAULT 0, PRIMARY KEY (type, receiver));
CREATE TABLE IF NOT EXISTS messages (seq INTEGER PRIMARY KEY AUTOINCREMENT, msg_id TEXT UNIQUE,
  type INTEGER, receiver TEXT, self INTEGER, sender TEXT, ts INTEGER, status INTEGER, elems BLOB,
  archive_id TEXT);
CREATE INDEX IF NOT EXISTS messages_by_conversation ON messages (type, receiver, seq);
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS pendency (kind INTEGER, user TEXT, ts INTEGER, PRIMARY KEY (kind, user));
)sql";
// Rows of this type keep their newest archive id under a meta key of their own for each receiver;
// see addMessage.
constexpr int kStoreGroupType = 2;
// Stores written before the archive was read lack its column.
constexpr const char *kStoreArchiveColumn = "ALTER TABLE messages ADD COLUMN archive_id TEXT";
// rowOf reads these columns by number, so a column added, removed or moved here has to change
// there too.
constexpr const char *kStoreSelect = "SELECT seq, msg_id, type, receiver, self, sender, ts, status, elems, archive_id"
                                     " FROM messages";

// A prepared statement freed at the end of its scope.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    Statement(sqlite3 *db, const QByteArray &sql) : Statement(db, sql.constData()) {}
    // One the store keeps prepared: made ready for its next use at the end.
    explicit Statement(sqlite3_stmt *kept) : m_stmt(kept), m_kept(true) {}
    ~Statement()
    {
        // A kept statement belongs to m_prepared and is finalized by the store's destructor;
        // finalizing it here would leave a dangling pointer in that table.
        if (!m_kept) {
            sqlite3_finalize(m_stmt);
        } else if (m_stmt) {
            sqlite3_reset(m_stmt);
            // Bindings survive a reset. Clearing them returns a parameter the next use leaves
            // unbound to NULL, which insertMessage relies on for seq.
            sqlite3_clear_bindings(m_stmt);
        }
    }
    // Two copies would both finalize or reset the same statement.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement &bind(int i, const QString &v)
    {
        const QByteArray utf8 = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, as utf8 is gone when this method
        // returns while the statement runs later.
        sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bind(int i, qint64 v) { sqlite3_bind_int64(m_stmt, i, v); return *this; }
    Statement &bindBlob(int i, const QByteArray &v)
    {
        sqlite3_bind_blob(m_stmt, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True only while there is a row to read. The end of the result, an error and a statement that
    // could not be prepared all give false, so callers cannot tell them apart.
    bool step() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW; }
    // For statements that return no rows: SQLITE_DONE means they ran to the end, even if they
    // matched nothing. Callers that need to know whether a row changed also check sqlite3_changes.
    bool done() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_DONE; }
    qint64 integer(int c) const { return sqlite3_column_int64(m_stmt, c); }
    QString text(int c) const
    {
        // A NULL column, such as the archive_id of a message without one, gives a null pointer and
        // so a null QString.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, c)));
    }
    QByteArray blob(int c) const
    {
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, c)), sqlite3_column_bytes(m_stmt, c));
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
    bool m_kept = false;
};

Store::Row rowOf(const Statement &s)
{
    Store::Row row;
    row.seq = s.integer(0);
    row.msgId = s.text(1);
    row.type = int(s.integer(2));
    row.receiver = s.text(3);
    row.self = s.integer(4) != 0;
    row.sender = s.text(5);
    row.timestamp = s.integer(6);
    row.status = int(s.integer(7));
    row.elemsXml = s.blob(8);
    row.archiveId = s.text(9);
    return row;
}

} // namespace

Store::Store(const QString &path)
{
    // SQLite creates a missing file but not the directories above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // In WAL mode NORMAL syncs at checkpoints, not at every commit: a killed
    // process still keeps every committed change (the system holds it);
    // only a power loss may take the last few, never the file's consistency.
    // A store is used on one thread only (the session's owner, the main
    // thread): SQLite need not lock the connection around every call.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
        || !exec("PRAGMA journal_mode=WAL")
        || !exec("PRAGMA synchronous=NORMAL") || !exec(kStoreSchema)) {
        // A failed open can still hand back a connection that must be closed. The null pointer is
        // what isOpen, exec and prepared test afterwards.
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // CREATE TABLE IF NOT EXISTS leaves an existing messages table as it is, so the column has to
    // be looked for. Adding it unconditionally would fail on a table that already has it.
    Statement column(m_db, "SELECT 1 FROM pragma_table_info('messages') WHERE name = 'archive_id'");
    if (!column.step())
        exec(kStoreArchiveColumn);
}

Store::~Store()
{
    // These go before the connection: sqlite3_close refuses to close one that still has
    // unfinalized statements.
    for (sqlite3_stmt *stmt : std::as_const(m_prepared))
        sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

// The statements of every message read and write are prepared once: a
// page of history costs the query, not its compilation.
sqlite3_stmt *Store::prepared(const char *sql) const
{
    // The key is the pointer, not the characters, so callers must pass text that stays at its
    // address unchanged, such as a literal. With a temporary buffer, another query later placed at
    // the same address would get this statement. A failed preparation leaves null in the slot and
    // is tried again at the next call.
    sqlite3_stmt *&stmt = m_prepared[sql];
    if (!stmt && m_db)
        sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    return stmt;
}

bool Store::exec(const char *sql) const
{
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Every message write begins and ends a transaction: its statements are
// prepared once, not compiled again for each message.
bool Store::transaction(const char *sql) const
{
    // BEGIN IMMEDIATE takes the write lock at once, so when another connection holds it the caller
    // fails here, before it has written anything.
    sqlite3_stmt *stmt = prepared(sql);
    const bool done = stmt && sqlite3_step(stmt) == SQLITE_DONE;
    if (stmt)
        sqlite3_reset(stmt);
    return done;
}

bool Store::insertMessage(const Row &row, std::optional<qint64> seq)
{
    // A msg_id already stored makes OR IGNORE skip the row without an error, and the change count
    // of 0 then turns the answer to false. An empty archive id is stored as NULL, because
    // noteArchiveId and oldestArchiveId test for NULL.
    Statement insert(prepared("INSERT OR IGNORE INTO messages (seq, msg_id, type, receiver, self, sender, ts, status,"
                              " elems, archive_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, nullif(?, ''))"));
    if (seq)
        insert.bind(1, *seq); // else the next one up
    insert.bind(2, row.msgId).bind(3, row.type).bind(4, row.receiver).bind(5, row.self ? 1 : 0);
    insert.bind(6, row.sender).bind(7, row.timestamp).bind(8, row.status).bindBlob(9, row.elemsXml);
    insert.bind(10, row.archiveId);
    return insert.done() && sqlite3_changes(m_db) == 1;
}

// A message seen again with its archive id (our own, read back from the
// archive) keeps that id, so history can page from it.
bool Store::noteArchiveId(const Row &row)
{
    // Having no id to note counts as success, so a plain duplicate does not make the caller roll
    // back.
    if (row.archiveId.isEmpty())
        return true;
    // Only a missing id is filled in; one already stored is never replaced. Matching no row also
    // counts as success.
    Statement update(prepared("UPDATE messages SET archive_id = ? WHERE msg_id = ? AND archive_id IS NULL"));
    return update.bind(1, row.archiveId).bind(2, row.msgId).done();
}

bool Store::addMessage(const Row &row)
{
    if (!transaction("BEGIN IMMEDIATE"))
        return false;
    const bool added = insertMessage(row, std::nullopt);
    // A row just written has its archive id already.
    bool ok = added || noteArchiveId(row);
    // This runs for duplicates too, so the stored position moves on even when the message itself
    // was known. A group row with receiver r goes under room_archive_id:r, other types under
    // last_archive_id.
    if (ok && !row.archiveId.isEmpty()) {
        // A group's ids are its room archive's, apart from the account's own.
        const QString key = row.type == kStoreGroupType ? QStringLiteral("room_archive_id:") + row.receiver
                                                        : QStringLiteral("last_archive_id");
        Statement last(prepared("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)"));
        ok = last.bind(1, key).bind(2, row.archiveId).done();
    }
    if (ok && added) {
        Statement conversation(prepared("INSERT INTO conversations (type, receiver, unread, last_seq) VALUES (?, ?, ?, ?)"
                                        " ON CONFLICT (type, receiver) DO UPDATE SET unread = unread + excluded.unread,"
                                        " last_seq = excluded.last_seq"));
        // The conflict clause adds this number to the stored count: with 3 unread, a received
        // message gives 4 and an own one leaves 3. Duplicates never get here, so they are not
        // counted twice.
        conversation.bind(1, row.type).bind(2, row.receiver).bind(3, row.self ? 0 : 1);
        ok = conversation.bind(4, sqlite3_last_insert_rowid(m_db)).done();
    }
    if (!ok) {
        transaction("ROLLBACK");
        return false;
    }
    // For a duplicate the archive id changes are committed as well, although the answer is false.
    return transaction("COMMIT") && added;
}

QList<Store::Row> Store::addHistory(int type, const QString &receiver, const QList<Row> &rows)
{
    QList<Row> added;
    if (!transaction("BEGIN IMMEDIATE"))
        return added;
    // An empty table counts as lowest 1, so the first history row there gets 0 and the following
    // ones negative numbers.
    Statement lowest(m_db, "SELECT coalesce(min(seq), 1) FROM messages");
    qint64 seq = lowest.step() ? lowest.integer(0) : 1;
    bool ok = true;
    // The rows come oldest first and are walked from the newest down. With a lowest seq of 5 and
    // rows A, B, C, C gets 4, B gets 3 and A gets 2. If B is already stored it uses no number, so
    // A gets 3, and the result is A, C.
    for (auto it = rows.crbegin(); ok && it != rows.crend(); ++it) {
        Row row = *it;
        // The conversation asked for overrides whatever the row carries, so the whole page lands
        // in one place.
        row.type = type;
        row.receiver = receiver;
        if (insertMessage(row, seq - 1)) {
            row.seq = --seq;
            added.prepend(row);
        } else {
            ok = noteArchiveId(row);
        }
    }
    // Numbered parameters ?1 and ?2 reuse the two values bound for the insert. An existing
    // conversation keeps its unread count and last_seq, since older messages are no news; a new
    // one starts with none unread.
    Statement conversation(m_db, "INSERT INTO conversations (type, receiver, unread, last_seq) VALUES (?, ?, 0,"
                                 " (SELECT max(seq) FROM messages WHERE type = ?1 AND receiver = ?2))"
                                 " ON CONFLICT (type, receiver) DO NOTHING");
    if (!ok || !conversation.bind(1, type).bind(2, receiver).done()) {
        transaction("ROLLBACK");
        return {};
    }
    return transaction("COMMIT") ? added : QList<Row>();
}

QString Store::oldestArchiveId(int type, const QString &receiver) const
{
    // The lowest seq is the oldest message. Rows without an archive id are passed over, and a null
    // string means that none has one.
    Statement s(m_db, "SELECT archive_id FROM messages WHERE type = ? AND receiver = ? AND archive_id IS NOT NULL"
                      " ORDER BY seq LIMIT 1");
    return s.bind(1, type).bind(2, receiver).step() ? s.text(0) : QString();
}

bool Store::hasMessage(const QString &msgId) const
{
    Statement s(m_db, "SELECT 1 FROM messages WHERE msg_id = ?");
    return s.bind(1, msgId).step();
}

std::optional<int> Store::messageStatus(const QString &msgId) const
{
    Statement s(m_db, "SELECT status FROM messages WHERE msg_id = ?");
    return s.bind(1, msgId).step() ? std::optional<int>(int(s.integer(0))) : std::nullopt;
}

bool Store::setStatus(const QString &msgId, int status)
{
    // Also true for an id that is not stored, as an UPDATE matching nothing still completes;
    // setElems is stricter.
    Statement s(prepared("UPDATE messages SET status = ? WHERE msg_id = ?"));
    return s.bind(1, status).bind(2, msgId).done();
}

int Store::failUnsent()
{
    if (!m_db || !exec("UPDATE messages SET status = 3 WHERE self = 1 AND status = 1"))
        return 0;
    // The count belongs to the last completed write on the connection, so it must be read before
    // another one runs.
    return sqlite3_changes(m_db);
}

QList<Store::Row> Store::messages(int type, const QString &receiver, int count, const QString &beforeId) const
{
    // Static because prepared looks statements up by address: a string built anew for each call
    // could not be found again. If beforeId is not stored, the inner SELECT gives NULL and
    // coalesce replaces it with the largest 64-bit number, so the page starts at the newest
    // message.
    static const QByteArray sql = QByteArray(kStoreSelect)
        + " WHERE type = ? AND receiver = ? AND status != 4 AND seq < coalesce("
          "(SELECT seq FROM messages WHERE msg_id = ?), 9223372036854775807) ORDER BY seq DESC LIMIT ?";
    Statement s(prepared(sql.constData()));
    s.bind(1, type).bind(2, receiver).bind(3, beforeId).bind(4, count);
    QList<Row> rows;
    while (s.step())
        rows.append(rowOf(s));
    return rows;
}

namespace {

// nextPageRow reads these columns by number. Deleted rows are included and use up the LIMIT: when
// 3 of 20 rows are deleted, readPage shows 17 and then asks for 3 more before the twentieth.
constexpr const char *kStorePageSelect = "SELECT msg_id, self, sender, ts, status, elems FROM messages"
                                         " WHERE type = ? AND receiver = ? AND seq < coalesce("
                                         "(SELECT seq FROM messages WHERE msg_id = ?), 9223372036854775807)"
                                         " ORDER BY seq DESC LIMIT ?";

QByteArrayView columnView(sqlite3_stmt *stmt, int c, bool blob)
{
    // The value is fetched before its length, since reading a column as text may convert it and
    // change the byte count. The view points into SQLite's memory and ends with the next step or
    // reset. A NULL column gives an empty view.
    const void *data = blob ? sqlite3_column_blob(stmt, c) : sqlite3_column_text(stmt, c);
    return QByteArrayView(static_cast<const char *>(data), data ? sqlite3_column_bytes(stmt, c) : 0);
}

} // namespace

// SQLITE_STATIC means nothing is copied: receiver and beforeId must stay alive and unchanged until
// endPage. That is why readPage assigns its next starting id only after endPage. The statement is
// shared, so a visitor must not start another page on the same store while one is being read.
sqlite3_stmt *Store::pageStatement(int type, const QByteArray &receiver, int count, const QByteArray &beforeId) const
{
    sqlite3_stmt *stmt = prepared(kStorePageSelect);
    if (!stmt)
        return nullptr;
    sqlite3_bind_int(stmt, 1, type);
    sqlite3_bind_text(stmt, 2, receiver.constData(), int(receiver.size()), SQLITE_STATIC);
    sqlite3_bind_text(stmt, 3, beforeId.constData(), int(beforeId.size()), SQLITE_STATIC);
    sqlite3_bind_int(stmt, 4, count);
    return stmt;
}

bool Store::nextPageRow(sqlite3_stmt *stmt, PageRow &row)
{
    // A statement that could not be prepared looks like an empty page, which also ends the loop in
    // readPage.
    if (!stmt || sqlite3_step(stmt) != SQLITE_ROW)
        return false;
    row.msgId = columnView(stmt, 0, false);
    row.self = sqlite3_column_int(stmt, 1) != 0;
    row.sender = columnView(stmt, 2, false);
    row.timestamp = sqlite3_column_int64(stmt, 3);
    row.status = sqlite3_column_int(stmt, 4);
    row.elemsXml = columnView(stmt, 5, true);
    return true;
}

// Every use binds every parameter again: the texts bound last are let go
// with the page.
void Store::endPage(sqlite3_stmt *stmt)
{
    if (stmt) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
}

QList<Store::ConversationRow> Store::conversations() const
{
    Statement s(m_db, "SELECT type, receiver, unread, last_seq FROM conversations ORDER BY last_seq DESC");
    QList<ConversationRow> rows;
    while (s.step())
        rows.append({int(s.integer(0)), s.text(1), int(s.integer(2)), s.integer(3)});
    return rows;
}

int Store::unread(int type, const QString &receiver) const
{
    Statement s(m_db, "SELECT unread FROM conversations WHERE type = ? AND receiver = ?");
    // A conversation that is not stored has 0 unread.
    return s.bind(1, type).bind(2, receiver).step() ? int(s.integer(0)) : 0;
}

bool Store::setRead(int type, const QString &receiver)
{
    Statement s(m_db, "UPDATE conversations SET unread = 0 WHERE type = ? AND receiver = ?");
    return s.bind(1, type).bind(2, receiver).done();
}

bool Store::deleteConversation(int type, const QString &receiver)
{
    // Messages and conversation go together or not at all. The archive ids kept in meta are left
    // as they are.
    if (!transaction("BEGIN IMMEDIATE"))
        return false;
    Statement messages(m_db, "DELETE FROM messages WHERE type = ? AND receiver = ?");
    Statement conversation(m_db, "DELETE FROM conversations WHERE type = ? AND receiver = ?");
    if (!messages.bind(1, type).bind(2, receiver).done() || !conversation.bind(1, type).bind(2, receiver).done()) {
        transaction("ROLLBACK");
        return false;
    }
    return transaction("COMMIT");
}

QString Store::meta(const QString &key) const
{
    Statement s(m_db, "SELECT value FROM meta WHERE key = ?");
    // A missing key gives a null string, which isEmpty does not tell from a stored empty value.
    return s.bind(1, key).step() ? s.text(0) : QString();
}

bool Store::setMeta(const QString &key, const QString &value)
{
    Statement s(m_db, "INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)");
    return s.bind(1, key).bind(2, value).done();
}

bool Store::setElems(const QString &msgId, const QByteArray &elemsXml)
{
    Statement s(m_db, "UPDATE messages SET elems = ? WHERE msg_id = ?");
    // The change count makes this false when no message has that id.
    return s.bindBlob(1, elemsXml).bind(2, msgId).done() && sqlite3_changes(m_db) == 1;
}

bool Store::addPendency(int kind, const QString &user, qint64 timestamp)
{
    // A repeated request keeps the time of the first one and still answers true.
    Statement s(m_db, "INSERT OR IGNORE INTO pendency (kind, user, ts) VALUES (?, ?, ?)");
    return s.bind(1, kind).bind(2, user).bind(3, timestamp).done();
}

bool Store::removePendency(int kind, const QString &user)
{
    Statement s(m_db, "DELETE FROM pendency WHERE kind = ? AND user = ?");
    return s.bind(1, kind).bind(2, user).done() && sqlite3_changes(m_db) == 1;
}

QList<Store::PendencyRow> Store::pendencies(int kind) const
{
    QList<PendencyRow> rows;
    // The user breaks ties, so requests with equal times keep a stable order.
    Statement s(m_db, "SELECT user, ts FROM pendency WHERE kind = ? ORDER BY ts, user");
    s.bind(1, kind);
    while (s.step())
        rows.append({s.text(0), s.integer(1)});
    return rows;
}

} // namespace im
