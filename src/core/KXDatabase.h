#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <map>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// A thin wrapper over one SQLite database file: open, run a statement with
// bound values, step through a query's rows as dictionaries, and the last
// error. Values only ever travel as bound parameters; identifiers that come
// from data (table names made from user ids) go through quotedIdentifier.
class KXDatabase {
public:
    explicit KXDatabase(QString path);
    ~KXDatabase();
    KXDatabase(const KXDatabase &) = delete;
    KXDatabase &operator=(const KXDatabase &) = delete;

    const QString &path() const { return m_path; }

    // Opens for reading and writing, creating the file when missing.
    bool open();
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // While on, a statement text prepared once is reused until close().
    void setShouldCacheStatements(bool cache);

    // Runs a statement that returns no rows. Values bind in order to the "?"
    // placeholders: texts as text, whole numbers as integers, nothing and the
    // null object as NULL, anything else as its text.
    bool executeUpdate(const QString &sql, const QVariantList &values = {});
    // Every row as a dictionary (column name -> text, integer, real, bytes,
    // or the null object for NULL), in the order SQLite steps them; nothing
    // when the statement fails.
    std::optional<QList<QVariantMap>> executeQuery(const QString &sql, const QVariantList &values = {});

    // Of the last call: SQLite's result code (0 for success) and its message.
    bool hadError() const { return m_lastErrorCode != 0; }
    int lastErrorCode() const { return m_lastErrorCode; }
    QString lastErrorMessage() const { return m_lastErrorMessage; }

    // "name" as an SQL identifier, inner quotes doubled; nothing for a name
    // holding a NUL character, which no identifier can.
    static std::optional<QString> quotedIdentifier(const QString &name);

private:
    sqlite3_stmt *prepare(const QString &sql);
    void release(sqlite3_stmt *statement);
    bool bind(sqlite3_stmt *statement, const QVariantList &values);
    void recordError();
    void recordError(int code, const QString &message);
    void clearError() { recordError(0, QString()); }

    QString m_path;
    sqlite3 *m_db = nullptr;
    bool m_cacheStatements = false;
    std::map<QString, sqlite3_stmt *> m_cache;
    int m_lastErrorCode = 0;
    QString m_lastErrorMessage;
};
