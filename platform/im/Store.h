#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace im {

// One account's chat history in one SQLite file: conversations with their
// unread counts, messages (elements as their wire XML), the last archive id
// and the outbox. Every change is one transaction, so a process killed
// mid-write leaves the last committed state.
class Store {
public:
    struct Row {
        QString msgId;
        int type = 1;
        QString receiver;
        bool self = false;
        QString sender;
        qint64 timestamp = 0;
        int status = 1;
        QByteArray elemsXml;
        qint64 seq = 0;
        QString archiveId; // the server archive's id, when known
    };
    struct ConversationRow {
        int type = 1;
        QString receiver;
        int unread = 0;
        qint64 lastSeq = 0;
    };

    struct PendencyRow {
        QString user;
        qint64 timestamp = 0;
    };

    explicit Store(const QString &path);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    // Adds a message and its conversation; a received one counts as unread.
    // A group message's archive id is its room's and moves that room's id.
    // False for a message id already stored (a duplicate) or a failed write.
    // A row with an archive id moves the last archive id to it, in the same
    // transaction, and gives a stored duplicate that id.
    bool addMessage(const Row &row);
    // Older messages of one conversation from the archive, oldest first:
    // placed before every stored one, unread by nobody. The rows that were
    // not stored yet.
    QList<Row> addHistory(int type, const QString &receiver, const QList<Row> &rows);
    // The archive id of the conversation's oldest stored message that has one.
    QString oldestArchiveId(int type, const QString &receiver) const;
    QString lastArchiveId() const { return meta(QStringLiteral("last_archive_id")); }
    bool setLastArchiveId(const QString &archiveId) { return setMeta(QStringLiteral("last_archive_id"), archiveId); }
    bool hasMessage(const QString &msgId) const;
    // The send status of a stored message; none for an id not stored.
    std::optional<int> messageStatus(const QString &msgId) const;
    bool setStatus(const QString &msgId, int status);
    // Own messages still sending become failed (3): only the session that
    // sent them could finish them, and it is gone (a killed process, a new
    // login). Answers how many.
    int failUnsent();
    bool setElems(const QString &msgId, const QByteArray &elemsXml);
    // Newest first, older than the message beforeId (all when empty).
    QList<Row> messages(int type, const QString &receiver, int count, const QString &beforeId) const;
    // The same page as messages() for showing it: each row's fields as the
    // file holds them, valid only during the call (no copies are made).
    struct PageRow {
        QByteArrayView msgId;
        bool self = false;
        QByteArrayView sender;
        qint64 timestamp = 0;
        int status = 1;
        QByteArrayView elemsXml;
    };
    template <class Visit>
    void readPage(int type, const QString &receiver, int count, const QString &beforeId, Visit visit) const
    {
        // Bound as they stand, so they live until the page is read.
        const QByteArray receiverUtf8 = receiver.toUtf8();
        QByteArray before = beforeId.toUtf8();
        // Deleted messages are passed over here, not by the query: a test
        // of every row there costs more than the rare second round.
        while (count > 0) {
            sqlite3_stmt *stmt = pageStatement(type, receiverUtf8, count, before);
            PageRow row;
            int rows = 0;
            int shown = 0;
            QByteArray last;
            while (nextPageRow(stmt, row)) {
                if (++rows == count)
                    last = row.msgId.toByteArray();
                if (row.status == kDeletedStatus)
                    continue;
                ++shown;
                visit(row);
            }
            endPage(stmt);
            if (rows < count || shown == count)
                return;
            count -= shown;
            before = last;
        }
    }
    QList<ConversationRow> conversations() const; // most recent first
    int unread(int type, const QString &receiver) const;
    bool setRead(int type, const QString &receiver);
    bool deleteConversation(int type, const QString &receiver);
    // Friend requests not answered yet, by kind (in to us, or out from us).
    bool addPendency(int kind, const QString &user, qint64 timestamp);
    bool removePendency(int kind, const QString &user); // false when there was none
    QList<PendencyRow> pendencies(int kind) const;      // oldest first
    QString meta(const QString &key) const;
    bool setMeta(const QString &key, const QString &value);

private:
    static constexpr int kDeletedStatus = 4;
    sqlite3_stmt *pageStatement(int type, const QByteArray &receiver, int count, const QByteArray &beforeId) const;
    static bool nextPageRow(sqlite3_stmt *stmt, PageRow &row);
    static void endPage(sqlite3_stmt *stmt);
    bool exec(const char *sql) const;
    bool transaction(const char *sql) const; // "BEGIN IMMEDIATE", "COMMIT" or "ROLLBACK"
    bool insertMessage(const Row &row, std::optional<qint64> seq);
    bool noteArchiveId(const Row &row);
    sqlite3_stmt *prepared(const char *sql) const; // kept for the store's life, by the text's address

    sqlite3 *m_db = nullptr;
    mutable QHash<const char *, sqlite3_stmt *> m_prepared;
};

} // namespace im
