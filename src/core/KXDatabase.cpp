#include "core/KXDatabase.h"

#include "core/kxobject.h"

#include <QFile>


#include <sqlite3.h>

KXDatabase::KXDatabase(QString path)
    : m_path(std::move(path))
{
}

KXDatabase::~KXDatabase() { close(); }

bool KXDatabase::open()
{
    if (m_db)
        return true;
    const QByteArray path = QFile::encodeName(m_path);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        recordError(rc, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        return false;
    }
    m_db = db;
    clearError();
    return true;
}

void KXDatabase::close()
{
    for (auto &[sql, statement] : m_cache)
        sqlite3_finalize(statement);
    m_cache.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void KXDatabase::setShouldCacheStatements(bool cache)
{
    m_cacheStatements = cache;
    if (!cache) {
        for (auto &[sql, statement] : m_cache)
            sqlite3_finalize(statement);
        m_cache.clear();
    }
}

bool KXDatabase::executeUpdate(const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *statement = prepare(sql);
    if (!statement || !bind(statement, values)) {
        release(statement);
        return false;
    }
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE;
    if (ok)
        clearError();
    else
        recordError();
    release(statement);
    return ok;
}

std::optional<QList<QVariantMap>> KXDatabase::executeQuery(const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *statement = prepare(sql);
    if (!statement || !bind(statement, values)) {
        release(statement);
        return std::nullopt;
    }
    QList<QVariantMap> rows;
    const int columns = sqlite3_column_count(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QVariantMap row;
        for (int i = 0; i < columns; ++i) {
            const QString name = QString::fromUtf8(sqlite3_column_name(statement, i));
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
                row.insert(name, qlonglong(sqlite3_column_int64(statement, i)));
                break;
            case SQLITE_FLOAT:
                row.insert(name, sqlite3_column_double(statement, i));
                break;
            case SQLITE_BLOB:
                row.insert(name, QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, i)),
                                            sqlite3_column_bytes(statement, i)));
                break;
            case SQLITE_NULL:
                row.insert(name, QVariant::fromValue(nullptr));
                break;
            default:
                row.insert(name, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)),
                                                   sqlite3_column_bytes(statement, i)));
                break;
            }
        }
        rows << row;
    }
    if (rc != SQLITE_DONE) {
        recordError();
        release(statement);
        return std::nullopt;
    }
    clearError();
    release(statement);
    return rows;
}

std::optional<QString> KXDatabase::quotedIdentifier(const QString &name)
{
    if (name.contains(QChar(u'\0')))
        return std::nullopt;
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

sqlite3_stmt *KXDatabase::prepare(const QString &sql)
{
    if (!m_db) {
        recordError(SQLITE_MISUSE, QStringLiteral("the database is not open"));
        return nullptr;
    }
    if (m_cacheStatements) {
        const auto cached = m_cache.find(sql);
        if (cached != m_cache.end()) {
            sqlite3_reset(cached->second);
            sqlite3_clear_bindings(cached->second);
            return cached->second;
        }
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr);
    if (rc != SQLITE_OK || !statement) {
        recordError();
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (m_cacheStatements)
        m_cache.emplace(sql, statement);
    return statement;
}

void KXDatabase::release(sqlite3_stmt *statement)
{
    if (!statement)
        return;
    for (const auto &[sql, cached] : m_cache) {
        if (cached == statement) {
            sqlite3_reset(statement);
            return;
        }
    }
    sqlite3_finalize(statement);
}

bool KXDatabase::bind(sqlite3_stmt *statement, const QVariantList &values)
{
    if (sqlite3_bind_parameter_count(statement) != values.size()) {
        recordError(SQLITE_RANGE, QStringLiteral("the statement takes %1 values, %2 were given")
                                      .arg(sqlite3_bind_parameter_count(statement))
                                      .arg(values.size()));
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        const int index = i + 1;
        int rc;
        switch (value.metaType().id()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(statement, index);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString text = value.metaType().id() == QMetaType::QString ? value.toString()
                                                                              : kxobject::description(value);
            const QByteArray utf8 = text.toUtf8();
            rc = sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            recordError();
            return false;
        }
    }
    return true;
}

void KXDatabase::recordError()
{
    recordError(sqlite3_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
}

void KXDatabase::recordError(int code, const QString &message)
{
    m_lastErrorCode = code;
    m_lastErrorMessage = message;
}
