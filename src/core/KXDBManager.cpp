#include "core/KXDBManager.h"

#include "core/KXCommons.h"
#include "core/KXSandbox.h"
#include "core/kxobject.h"

#include "foundation/Bundle.h"
#include "foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

const char *const kDatabaseFileName = "kx_message_and_video.db";

QString preparedDatabasePath()
{
    const QString path = KXDBManager::databasePath();
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(QFileInfo(path).path());
    QFile seed(fnd::Bundle::resource(QString::fromLatin1(kDatabaseFileName)));
    if (seed.copy(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    else
        fnd::log::error(QStringLiteral("the seed database was not copied: %1").arg(seed.errorString()));
    return path;
}

// A column's value: texts as they are, nested records and dictionaries as
// compact JSON (stored for reference, never read back as structure).
QString columnText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList: {
        const QJsonValue json = QJsonValue::fromVariant(value);
        const QJsonDocument document = json.isObject() ? QJsonDocument(json.toObject()) : QJsonDocument(json.toArray());
        return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
    }
    default:
        return KXCommons::judgeNil(value) ? QStringLiteral("") : kxobject::description(value);
    }
}

} // namespace

KXDBManager::KXDBManager()
    : m_db(preparedDatabasePath())
{
}

KXDBManager::~KXDBManager() { m_db.close(); }

QString KXDBManager::databasePath() { return KXSandbox::cachesPath() + "/" + QString::fromLatin1(kDatabaseFileName); }

// ---- core ---------------------------------------------------------------------

std::optional<QList<QVariantMap>> KXDBManager::query(const char *method, const QString &sql,
                                                     const QVariantList &values)
{
    std::optional<QList<QVariantMap>> rows;
    if (m_db.open()) {
        m_db.setShouldCacheStatements(true);
        rows = m_db.executeQuery(sql, values);
    }
    if (!rows) {
        fnd::log::error(QString::fromLatin1(method));
        fnd::log::error(QStringLiteral("Err %1: %2").arg(m_db.lastErrorCode()).arg(m_db.lastErrorMessage()));
    }
    m_db.close();
    return rows;
}

bool KXDBManager::update(const char *method, const QString &sql, const QVariantList &values)
{
    bool ok = false;
    if (m_db.open()) {
        m_db.setShouldCacheStatements(true);
        ok = m_db.executeUpdate(sql, values);
    }
    if (!ok) {
        fnd::log::error(QString::fromLatin1(method));
        fnd::log::error(QStringLiteral("Err %1: %2").arg(m_db.lastErrorCode()).arg(m_db.lastErrorMessage()));
    }
    m_db.close();
    return ok;
}

QList<QVariantMap> KXDBManager::getDataBySQL(const QString &sql, const QVariantList &values)
{
    return query("-[KXDBManager getDataBySQL:]", sql, values).value_or(QList<QVariantMap>());
}

bool KXDBManager::insertDataWithSQL(const QString &sql, const QVariantList &values)
{
    return update("-[KXDBManager insertDataWithSQL:]", sql, values);
}

bool KXDBManager::deleteDataBySQL(const QString &sql, const QVariantList &values)
{
    return update("-[KXDBManager deleteDataBySQL:]", sql, values);
}

bool KXDBManager::isExistTable(const QString &tableName)
{
    // SQLite compares table names without regard to ASCII case.
    const QList<QVariantMap> rows = getDataBySQL(
        QStringLiteral("SELECT count(*) AS count FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {tableName});
    return !rows.isEmpty() && rows.first().value(QStringLiteral("count")).toLongLong() > 0;
}

QString KXDBManager::getUserId(const QString &userId)
{
    return KXCommons::judgeNil(userId) ? QStringLiteral("DefultUser") : userId;
}

// ---- tables made from records -----------------------------------------------

bool KXDBManager::ensureTable(const Table &table, const QStringList &columns)
{
    if (isExistTable(table.name))
        return true;
    const std::optional<QString> name = KXDatabase::quotedIdentifier(table.name);
    if (!name) {
        fnd::log::error(QStringLiteral("refused a table name holding a NUL character"));
        return false;
    }
    QString sql = QStringLiteral("CREATE TABLE %1 (").arg(*name);
    for (const QString &column : columns) {
        sql += *KXDatabase::quotedIdentifier(column)
               + (column == table.uniqueColumn ? QStringLiteral(" TEXT UNIQUE,") : QStringLiteral(" TEXT,"));
    }
    if (table.perUserRow)
        sql += QStringLiteral("UserId TEXT UNIQUE,");
    sql += table.keyColumn + QStringLiteral(" INTEGER PRIMARY KEY)");
    if (!insertDataWithSQL(sql))
        return false;
    fnd::log::info(table.createdLog);
    return true;
}

bool KXDBManager::insertOrReplace(const Table &table, const QStringList &columns, const QVariantMap &values,
                                  const QString &userPart)
{
    if (!ensureTable(table, columns))
        return false;
    QStringList names;
    QStringList placeholders;
    QVariantList bound;
    for (const QString &column : columns) {
        names << *KXDatabase::quotedIdentifier(column);
        placeholders << QStringLiteral("?");
        bound << columnText(values.value(column));
    }
    if (table.perUserRow) {
        names << QStringLiteral("UserId");
        placeholders << QStringLiteral("?");
        bound << userPart;
    }
    const QString sql = QStringLiteral("insert OR replace into %1 (%2) values (%3)")
                            .arg(*KXDatabase::quotedIdentifier(table.name), names.join(u','), placeholders.join(u','));
    return insertDataWithSQL(sql, bound);
}

QList<QVariantMap> KXDBManager::rowsWhere(const Table &table, const QString &column, const QString &value)
{
    const std::optional<QString> name = KXDatabase::quotedIdentifier(table.name);
    if (!name)
        return {};
    QString sql = QStringLiteral("select * from %1").arg(*name);
    QVariantList bound;
    if (!column.isEmpty()) {
        sql += QStringLiteral(" where %1 = ?").arg(*KXDatabase::quotedIdentifier(column));
        bound << value;
    }
    sql += QStringLiteral(" order by ") + table.keyColumn;
    return getDataBySQL(sql, bound);
}

bool KXDBManager::deleteWhere(const Table &table, const QString &column, const QString &value)
{
    const std::optional<QString> name = KXDatabase::quotedIdentifier(table.name);
    if (!name)
        return false;
    if (column.isEmpty())
        return deleteDataBySQL(QStringLiteral("delete from %1").arg(*name));
    return deleteDataBySQL(QStringLiteral("delete from %1 where %2 = ?").arg(*name, *KXDatabase::quotedIdentifier(column)),
                           {value});
}
