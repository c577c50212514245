#pragma once

#include "video/KXDownloaderDao.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace net {
class Transfer;
class URLResponse;
}

// A general file download queue: each queue has an identifier, its own
// folder (Documents/downloader/<identifier>) and one stored record per
// address, so downloads are paused, resumed by range, cancelled with resume
// data and removed across restarts. Bytes arrive in a temporary file per
// address in the folder; a finished file takes the name the server suggests
// and is handed to itemHandle. Downloads stop on the phone network unless
// allowed. Main thread only.
class KXDownloader : public QObject {
    Q_OBJECT

public:
    using Item = KXDownloaderDao::Item;
    using ItemPtr = KXDownloaderDao::ItemPtr;
    using ItemHandle = std::function<void(const ItemPtr &item, const QString &path)>;

    enum Status : qint64 { New = 0, Downloading = 1, Paused = 2, Cancelled = 3, Delivered = 4, Ended = 5 };

    // Over the process's store unless another is given (it must outlive the queue).
    explicit KXDownloader(const QString &identifier, KXDownloaderDao *store = nullptr);
    ~KXDownloader() override;

    const QString &identifier() const { return m_identifier; }
    const QString &downloadDir() const { return m_downloadDir; }
    // The queue's items by address.
    std::map<QString, ItemPtr> itemDic() const;
    // Whether the address has a live task (running or paused).
    bool hasTask(const QString &url) const;

    ItemPtr prepare(const QString &url);
    void start(const ItemPtr &item);
    void startAll();
    void pause(const ItemPtr &item);
    void pauseAll();
    void cancel(const ItemPtr &item);
    void cancelAll();
    void remove(const ItemPtr &item);
    void removeAll();

    unsigned maxConcurrentOperationCount() const { return m_maxConcurrentOperationCount; }
    // How many callbacks may run at once: the queue's callbacks all run on
    // the main thread, so the width is kept for its owner only.
    void setMaxConcurrentOperationCount(unsigned count) { m_maxConcurrentOperationCount = count; }
    bool allowCellularNetwork() const { return m_allowCellularNetwork; }
    void setAllowCellularNetwork(bool allow);
    bool allowResumeDownload() const { return m_allowResumeDownload; }
    void setAllowResumeDownload(bool allow) { m_allowResumeDownload = allow; }
    void setItemHandle(ItemHandle handle) { m_itemHandle = std::move(handle); }

    // The file name a finished download takes: the last path component of
    // the server's suggestion, else of the address, else "download"; never
    // ".", ".." or a path.
    static QString safeFileName(const QString &suggested, const QString &url);
    // The temporary file of an address while it downloads.
    QString temporaryPath(const QString &url) const;

    static constexpr unsigned DefaultConcurrentOperationCount = 5;

private:
    struct Task {
        QPointer<net::Transfer> transfer;
        qint64 offset = 0;
        bool suspended = false;
    };
    using TaskPtr = std::shared_ptr<Task>;

    TaskPtr taskFor(const ItemPtr &item);
    void run(const ItemPtr &item, const TaskPtr &task);
    void stop(const TaskPtr &task);
    void suspend(const ItemPtr &item, const TaskPtr &task);
    void setStatus(const ItemPtr &item, qint64 status);
    void handleNetworkChange();
    void delivered(const ItemPtr &item, const net::URLResponse &response);
    void completed(const ItemPtr &item, const TaskPtr &task, qint64 endStatus);
    ItemPtr itemOf(const QString &url) const;

    QString m_identifier;
    QString m_downloadDir;
    KXDownloaderDao *m_store;
    std::map<QString, ItemPtr> m_itemDic;
    std::map<QString, TaskPtr> m_taskDic;
    unsigned m_maxConcurrentOperationCount = DefaultConcurrentOperationCount;
    bool m_allowCellularNetwork = false;
    bool m_allowResumeDownload = true;
    ItemHandle m_itemHandle;
    mutable std::recursive_mutex m_lock;
};
