#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class KXDatabase;

// The item store of the background download queue: one record per queue
// identifier and address in Documents/downloader/data.db, so that a queue
// finds its items, their states, byte counts and resume data again after a
// restart. Records are live objects: the same pair always answers the same
// record, and changes to it reach the file when the store saves. All record
// work runs on the main thread, the store's working context.
class KXDownloaderDao {
public:
    class Item;
    using ItemPtr = std::shared_ptr<Item>;
    // The records changed since they were last written, each once, in the
    // order of their first change: a write visits only these, however many
    // records the store holds.
    using Changes = std::vector<std::weak_ptr<Item>>;

    // One `Item` record; its fields are read and changed only inside
    // inSync/inAsync blocks (or on the main thread, which those run on). A
    // setter that changes a field marks the record for the next write.
    class Item : public std::enable_shared_from_this<Item> {
    public:
        qint64 rowId() const { return m_rowId; }
        const QString &identifier() const { return m_identifier; }
        const QString &url() const { return m_url; }
        const QDateTime &createDate() const { return m_createDate; }
        qint64 status() const { return m_status; }
        void setStatus(qint64 status);
        const QDateTime &updateDate() const { return m_updateDate; }
        void setUpdateDate(const QDateTime &date);
        const QByteArray &resumeData() const { return m_resumeData; }
        void setResumeData(const QByteArray &data);
        const QString &path() const { return m_path; }
        void setPath(const QString &path);
        qint64 totalBytesWritten() const { return m_totalBytesWritten; }
        void setTotalBytesWritten(qint64 bytes);
        qint64 totalBytesExpectedToWrite() const { return m_totalBytesExpectedToWrite; }
        void setTotalBytesExpectedToWrite(qint64 bytes);

    private:
        friend class KXDownloaderDao;
        void markChanged();

        qint64 m_rowId = 0;
        QString m_identifier;
        QString m_url;
        QDateTime m_createDate;
        qint64 m_status = 0;
        QDateTime m_updateDate;
        QByteArray m_resumeData;
        QString m_path;
        qint64 m_totalBytesWritten = 0;
        qint64 m_totalBytesExpectedToWrite = 0;
        // The store's list this record joins when changed; none once the
        // store is gone.
        std::weak_ptr<Changes> m_changes;
        bool m_changed = false;
    };
    using Block = std::function<void(KXDownloaderDao &context)>;

    // The process's store over the current sandbox.
    static KXDownloaderDao &shareInstance();
    // A store of its own over the current sandbox's file (a restarted
    // process's view of it, for tests and tools).
    KXDownloaderDao();
    ~KXDownloaderDao();
    KXDownloaderDao(const KXDownloaderDao &) = delete;
    KXDownloaderDao &operator=(const KXDownloaderDao &) = delete;

    // Runs the block now, then writes the changed records (errors dropped).
    void inSync(const Block &block);
    // As inSync, on a later turn of the main queue.
    void inAsync(Block block);
    // Answers true at once; the records are written on a later turn of the
    // main queue, and a failure there is only logged.
    bool save(QString *error = nullptr);

    // Every record of the queue; empty for none, null-free. Nothing after a
    // failed read, which is logged.
    std::optional<QList<ItemPtr>> itemsWithIdentifier(const QString &identifier);
    // The record of the pair, made (status 0, created now) when missing.
    ItemPtr createOrUpdateItemWithIdentifier(const QString &identifier, const QString &url);
    // Takes the record out of the store at the next write.
    void deleteObject(const ItemPtr &item);

    const QString &storePath() const { return m_path; }
    static inline const QString FolderName = QStringLiteral("downloader");
    static inline const QString StoreName = QStringLiteral("data.db");
    static inline const QString SavedText = QStringLiteral("持久化数据库成功");

private:
    bool openStore();
    ItemPtr known(const QVariantMap &row);
    // Whether a write with nothing changed still syncs the records made
    // since the last sync (a save and the end do; the end of a block does not).
    enum class Sync { WhenWriting, Always };
    bool writeChanges(Sync sync);
    bool writeBatch();
    bool writeUpdates();
    bool hasChanges() const;
    ItemPtr adopt(ItemPtr item);

    QString m_path;
    std::unique_ptr<KXDatabase> m_db;
    // Every record handed out, by identifier and address: the same pair
    // answers the same live record.
    std::map<std::pair<QString, QString>, ItemPtr> m_records;
    std::shared_ptr<Changes> m_changes = std::make_shared<Changes>();
    // Delayed work ends with the store.
    std::unique_ptr<QObject> m_context;
    QList<ItemPtr> m_deleted;
    bool m_savePending = false;
    // Records made (committed, not yet synced to the disk) since the last sync.
    bool m_unsynced = false;
};
