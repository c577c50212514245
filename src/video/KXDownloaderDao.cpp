/*
 * Keeps download records in an SQLite table and hands them out as shared objects, so that callers
 * asking for the same identifier and address work on one record. A setter that changes a value
 * puts its record on a list held by the store, and deletions wait on a list of their own.
 * writeChanges writes both lists in one transaction: after each inSync block, on a queued save,
 * when the application quits and when the store is destroyed. Until then the objects in memory are
 * newer than their rows, so a lookup prefers them.
 */
#include "video/KXDownloaderDao.h"

#include "core/KXDatabase.h"

#include "foundation/Sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

namespace {

Q_LOGGING_CATEGORY(lcDownloaderDao, "kx.video.downloader")

const QString kDaoCreateTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS Item (id INTEGER PRIMARY KEY AUTOINCREMENT, identifier TEXT NOT NULL, "
    "url TEXT NOT NULL, createDate INTEGER, status INTEGER NOT NULL DEFAULT 0, updateDate INTEGER, "
    "resumeData TEXT, path TEXT, totalBytesWritten INTEGER NOT NULL DEFAULT 0, "
    "totalBytesExpectedToWrite INTEGER NOT NULL DEFAULT 0, UNIQUE (identifier, url))");
const QString kDaoSelectQueue = QStringLiteral("SELECT * FROM Item WHERE identifier = ? ORDER BY id");
const QString kDaoSelectOne = QStringLiteral("SELECT * FROM Item WHERE identifier = ? AND url = ? LIMIT 1");
const QString kDaoInsert =
    QStringLiteral("INSERT INTO Item (identifier, url, createDate, status) VALUES (?, ?, ?, 0)");
const QString kDaoUpdate = QStringLiteral(
    "UPDATE Item SET status = ?, updateDate = ?, resumeData = ?, path = ?, totalBytesWritten = ?, "
    "totalBytesExpectedToWrite = ? WHERE id = ?");
const QString kDaoDelete = QStringLiteral("DELETE FROM Item WHERE id = ?");
const QString kDaoLastRow = QStringLiteral("SELECT last_insert_rowid() AS id");
// Every commit lands in the write-ahead log, which a killed process leaves
// behind whole for the next open; the file is synced to the disk only when a
// batch of changes is written (see writeChanges), not at every record made.
const QString kDaoWriteAheadLog = QStringLiteral("PRAGMA journal_mode = WAL");
const QString kDaoSyncAtCheckpoints = QStringLiteral("PRAGMA synchronous = NORMAL");
const QString kDaoSyncAtCommit = QStringLiteral("PRAGMA synchronous = FULL");
const QString kDaoSyncLog = QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)");

// Dates are stored as milliseconds since the epoch, an invalid one as NULL; dateOf turns a NULL
// back into an invalid date.
QVariant dateValue(const QDateTime &date)
{
    return date.isValid() ? QVariant(date.toMSecsSinceEpoch()) : QVariant();
}

QDateTime dateOf(const QVariant &value)
{
    return value.typeId() == QMetaType::LongLong ? QDateTime::fromMSecsSinceEpoch(value.toLongLong()) : QDateTime();
}

// Assigns the value and tells whether it differed.
template <typename T>
bool assignChanged(T &field, const T &value)
{
    // An equal value reports no change, so setting the same status or byte count again causes no
    // write.
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// ---- a record's fields ------------------------------------------------------------------

void KXDownloaderDao::Item::markChanged()
{
    // The flag keeps a record on the list once, however many setters run before the write. It is
    // cleared only when the row is committed or deleted.
    if (m_changed)
        return;
    const std::shared_ptr<Changes> changes = m_changes.lock();
    // The link is empty for a record whose deletion was written or whose store is gone; the new
    // value then stays in memory only.
    if (!changes)
        return;
    m_changed = true;
    // weak_from_this needs a record owned by a shared_ptr, as the store makes them. The list
    // itself does not keep the record alive.
    changes->push_back(weak_from_this());
}

void KXDownloaderDao::Item::setStatus(qint64 status)
{
    if (assignChanged(m_status, status))
        markChanged();
}

void KXDownloaderDao::Item::setUpdateDate(const QDateTime &date)
{
    if (assignChanged(m_updateDate, date))
        markChanged();
}

void KXDownloaderDao::Item::setResumeData(const QByteArray &data)
{
    if (assignChanged(m_resumeData, data))
        markChanged();
}

void KXDownloaderDao::Item::setPath(const QString &path)
{
    // A null path is stored as none, an empty one as empty: both count.
    if (m_path == path && m_path.isNull() == path.isNull())
        return;
    m_path = path;
    markChanged();
}

void KXDownloaderDao::Item::setTotalBytesWritten(qint64 bytes)
{
    if (assignChanged(m_totalBytesWritten, bytes))
        markChanged();
}

void KXDownloaderDao::Item::setTotalBytesExpectedToWrite(qint64 bytes)
{
    if (assignChanged(m_totalBytesExpectedToWrite, bytes))
        markChanged();
}

// ---- the store ----------------------------------------------------------------------------

KXDownloaderDao &KXDownloaderDao::shareInstance()
{
    // Never destroyed: the store lives as long as the run.
    static KXDownloaderDao *instance = new KXDownloaderDao();
    return *instance;
}

KXDownloaderDao::KXDownloaderDao()
    : m_context(std::make_unique<QObject>())
{
    const QString folder = fnd::Sandbox::documents() + "/" + FolderName;
    QDir().mkpath(folder);
    m_path = folder + "/" + StoreName;
    if (!openStore())
        qCWarning(lcDownloaderDao) << "store unusable:" << (m_db ? m_db->lastErrorMessage() : QString());
    // Written on leaving the foreground and at the end, as the process may
    // not come back.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, m_context.get(), [this] { writeChanges(Sync::Always); });
}

KXDownloaderDao::~KXDownloaderDao()
{
    writeChanges(Sync::Always);
}

bool KXDownloaderDao::openStore()
{
    m_db = std::make_unique<KXDatabase>(m_path);
    // m_db stays set after a failed open, so its message can be logged; writeChanges then finds it
    // closed and returns false.
    if (!m_db->open())
        return false;
    m_db->setShouldCacheStatements(true);
    // A store the log cannot be kept for (a read-only folder, a file
    // system without shared memory) goes on in the default journal mode,
    // syncing at every commit.
    if (!m_db->executeUpdate(kDaoWriteAheadLog) || !m_db->executeUpdate(kDaoSyncAtCheckpoints))
        qCWarning(lcDownloaderDao) << "no write-ahead log:" << m_db->lastErrorMessage();
    // Only the table decides whether the store is usable; a refused journal mode is logged and
    // passed over.
    return m_db->executeUpdate(kDaoCreateTable);
}

void KXDownloaderDao::inSync(const Block &block)
{
    if (!block)
        return;
    // A return inside a block leaves only the block, so changes are still written after a failed
    // query. With nothing changed, WhenWriting touches no file.
    block(*this);
    writeChanges(Sync::WhenWriting);
}

void KXDownloaderDao::inAsync(Block block)
{
    if (!block)
        return;
    // The block runs on a later turn of the event loop, and not at all if the store is destroyed
    // first.
    QTimer::singleShot(0, m_context.get(), [this, block = std::move(block)] { inSync(block); });
}

// True means that a write is queued, not that it succeeded. Calls made before the timer fires
// share one write, so removing ten items in a row saves once.
bool KXDownloaderDao::save(QString *)
{
    if (m_savePending)
        return true;
    m_savePending = true;
    QTimer::singleShot(0, m_context.get(), [this] {
        // Cleared before the write, so that a save asked for from then on queues a new one.
        m_savePending = false;
        if (writeChanges(Sync::Always))
            qCInfo(lcDownloaderDao) << SavedText;
    });
    return true;
}

KXDownloaderDao::ItemPtr KXDownloaderDao::adopt(ItemPtr item)
{
    // From here on the setters reach the store's list. Callers fill the fields before this, so a
    // record just loaded does not count as changed.
    item->m_changes = m_changes;
    m_records[std::make_pair(item->m_identifier, item->m_url)] = item;
    return item;
}

KXDownloaderDao::ItemPtr KXDownloaderDao::known(const QVariantMap &row)
{
    const auto key = std::make_pair(row.value("identifier").toString(), row.value("url").toString());
    // The record in memory wins over the row, which may lack changes not yet written.
    if (auto it = m_records.find(key); it != m_records.end())
        return it->second;
    // Fields are set directly rather than through the setters, as values just read need no writing
    // back.
    auto record = std::make_shared<Item>();
    record->m_rowId = row.value("id").toLongLong();
    record->m_identifier = key.first;
    record->m_url = key.second;
    record->m_createDate = dateOf(row.value("createDate"));
    record->m_status = row.value("status").toLongLong();
    record->m_updateDate = dateOf(row.value("updateDate"));
    // The column is text, so the bytes are kept as base64: "{}" is stored as "e30=". NULL gives
    // empty data.
    record->m_resumeData = QByteArray::fromBase64(row.value("resumeData").toString().toLatin1());
    record->m_path = row.value("path").toString();
    record->m_totalBytesWritten = row.value("totalBytesWritten").toLongLong();
    record->m_totalBytesExpectedToWrite = row.value("totalBytesExpectedToWrite").toLongLong();
    return adopt(std::move(record));
}

std::optional<QList<KXDownloaderDao::ItemPtr>> KXDownloaderDao::itemsWithIdentifier(const QString &identifier)
{
    std::optional<QList<ItemPtr>> found;
    inSync([&](KXDownloaderDao &) {
        const auto rows = m_db->executeQuery(kDaoSelectQueue, {identifier});
        // A failed query returns no list at all, while a queue without records returns an empty
        // one, so callers can tell them apart.
        if (!rows) {
            qCWarning(lcDownloaderDao) << "fetch failed:" << m_db->lastErrorMessage();
            return;
        }
        found.emplace();
        for (const QVariantMap &row : *rows) {
            // A record waiting for its deletion to be written is gone already.
            if (ItemPtr record = known(row); !m_deleted.contains(record))
                found->append(record);
        }
    });
    return found;
}

KXDownloaderDao::ItemPtr KXDownloaderDao::createOrUpdateItemWithIdentifier(const QString &identifier,
                                                                           const QString &url)
{
    ItemPtr item;
    inSync([&](KXDownloaderDao &) {
        const auto key = std::make_pair(identifier, url);
        const auto it = m_records.find(key);
        const bool deleting = it != m_records.end() && m_deleted.contains(it->second);
        // A record already in memory is returned as it is, without a query.
        if (it != m_records.end() && !deleting) {
            item = it->second;
            return;
        }
        // The row of a record waiting for its deletion is still in the file:
        // the pair asked for again is a new record, not that one.
        if (!deleting) {
            const auto rows = m_db->executeQuery(kDaoSelectOne, {identifier, url});
            if (!rows)
                qCWarning(lcDownloaderDao) << "fetch failed:" << m_db->lastErrorMessage();
            if (rows && !rows->isEmpty()) {
                item = known(rows->front());
                return;
            }
        }
        const QDateTime now = QDateTime::currentDateTime();
        // The insert commits by itself, outside a batch, so it may sit in the log unsynced. The
        // flag lets the next save sync it even if no record has changed by then.
        if (m_db->executeUpdate(kDaoInsert, {identifier, url, dateValue(now)}))
            m_unsynced = true;
        const auto last = m_db->executeQuery(kDaoLastRow);
        auto made = std::make_shared<Item>();
        made->m_rowId = last && !last->isEmpty() ? last->front().value("id").toLongLong() : 0;
        made->m_identifier = identifier;
        made->m_url = url;
        made->m_createDate = now;
        item = adopt(std::move(made));
    });
    return item;
}

// This only queues the deletion: the row stays in the file until the next batch. A null item or
// one already queued is ignored.
void KXDownloaderDao::deleteObject(const ItemPtr &item)
{
    if (item && !m_deleted.contains(item))
        m_deleted.append(item);
}

bool KXDownloaderDao::hasChanges() const
{
    return !m_deleted.isEmpty() || !m_changes->empty();
}

// One batch, one sync: the batch's commit is synced, and with it whatever
// the log holds of earlier commits (records made since the last batch).
bool KXDownloaderDao::writeChanges(Sync sync)
{
    if (!m_db || !m_db->isOpen())
        return false;
    if (!hasChanges()) {
        // Records made since the last batch leave nothing on the lists, so the flag is checked
        // here. A WhenWriting call passes over it and leaves the sync to a later save or batch.
        if (sync == Sync::Always && m_unsynced) {
            m_unsynced = false;
            return m_db->executeUpdate(kDaoSyncLog);
        }
        return true;
    }
    // SQLite refuses to change this setting inside a transaction, so it is raised before BEGIN and
    // lowered after the batch, whether or not the batch succeeded.
    m_db->executeUpdate(kDaoSyncAtCommit);
    const bool written = writeBatch();
    m_db->executeUpdate(kDaoSyncAtCheckpoints);
    if (written)
        m_unsynced = false;
    return written;
}

bool KXDownloaderDao::writeBatch()
{
    bool ok = m_db->executeUpdate(QStringLiteral("BEGIN"));
    for (const ItemPtr &gone : std::as_const(m_deleted)) {
        // The statement stands before "&& ok" so that it runs even after an earlier failure; the
        // result is still false if one of them failed.
        ok = m_db->executeUpdate(kDaoDelete, {gone->m_rowId}) && ok;
        // Its row is gone: a later change of the record writes nothing.
        gone->m_changes.reset();
        // A record changed and then deleted is still on the change list; with the flag off,
        // writeUpdates skips it.
        gone->m_changed = false;
        const auto key = std::make_pair(gone->m_identifier, gone->m_url);
        // The pair may already belong to a newer record, which must stay in the map.
        if (auto it = m_records.find(key); it != m_records.end() && it->second == gone)
            m_records.erase(it);
    }
    m_deleted.clear();
    // writeUpdates comes first in the expression because it holds the COMMIT, which must run even
    // when a deletion failed.
    return writeUpdates() && ok;
}

// The changed records' rows, then the commit; whatever did not reach the file
// stays marked for the next write.
bool KXDownloaderDao::writeUpdates()
{
    Changes pending;
    // The list is emptied before the loop, so records put back after a failure go to a fresh list
    // and do not disturb the one being walked.
    pending.swap(*m_changes);
    QList<ItemPtr> written;
    bool ok = true;
    for (const std::weak_ptr<Item> &entry : pending) {
        const ItemPtr item = entry.lock();
        if (!item || !item->m_changed)
            continue;
        // Empty resume data becomes NULL, while a path becomes NULL only when it is null, so an
        // empty path keeps its own value.
        const QVariant resume =
            item->m_resumeData.isEmpty() ? QVariant() : QVariant(QString::fromLatin1(item->m_resumeData.toBase64()));
        const QVariant path = item->m_path.isNull() ? QVariant() : QVariant(item->m_path);
        const bool updated =
            m_db->executeUpdate(kDaoUpdate, {item->m_status, dateValue(item->m_updateDate), resume, path,
                                             item->m_totalBytesWritten, item->m_totalBytesExpectedToWrite,
                                             item->m_rowId});
        if (updated)
            written.append(item);
        else
            m_changes->push_back(item);
        ok = updated && ok;
    }
    if (!m_db->executeUpdate(QStringLiteral("COMMIT"))) {
        qCWarning(lcDownloaderDao) << "write failed:" << m_db->lastErrorMessage();
        // Without the commit no row counts as written, so the updated records go back on the list
        // as well, with their flags still set.
        for (const ItemPtr &item : std::as_const(written))
            m_changes->push_back(item);
        return false;
    }
    // The flags fall only after the commit; from here the next change puts a record on the list
    // again.
    for (const ItemPtr &item : std::as_const(written))
        item->m_changed = false;
    return ok;
}
