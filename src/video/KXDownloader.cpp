/*
 * Runs file downloads that can be paused, resumed by byte range and cancelled, with their records
 * kept in a store. prepare gives the record of an address, start finds or makes its task, and run
 * lets a net::Transfer fill a temporary file; at a good end delivered moves that file into place
 * and completed drops the task and queues a save. A record lasts across runs, a task only while
 * its download is running or paused. The size of the temporary file decides where a download goes
 * on, so a transfer is stopped before that size is read.
 */
#include "video/KXDownloader.h"

#include "core/KXFileRules.h"

#include "foundation/Reachability.h"
#include "foundation/Sandbox.h"
#include "net/Transfer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const QString kDownloaderTemporaryPrefix = QStringLiteral(".download-");
const QString kDownloaderFallbackName = QStringLiteral("download");
const QString kDownloaderResumeFile = QStringLiteral("file");
const QString kDownloaderResumeOffset = QStringLiteral("offset");
constexpr int kDownloaderPartialStatus = 206;

// A name is usable as one file of the folder: not empty, no folder part
// and not one of the two names that stand for folders.
QString lastComponent(const QString &text)
{
    QString name = text;
    // Both kinds of slash separate folders, so "a\b/c.mp4" gives "c.mp4". Without a slash
    // lastIndexOf gives -1 and the whole text stays; a trailing slash gives an empty name.
    name.replace('\\', '/');
    name = name.mid(name.lastIndexOf('/') + 1);
    return name == "." || name == ".." ? QString() : name;
}

// A missing file counts as zero bytes, which run takes as a download from the start.
qint64 sizeOf(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

bool succeeded(const net::Transfer::Result &result)
{
    return result.error.isNull() && result.response.statusCode() >= 200 && result.response.statusCode() < 300;
}

} // namespace

KXDownloader::KXDownloader(const QString &identifier, KXDownloaderDao *store)
    : m_identifier(identifier), m_store(store ? store : &KXDownloaderDao::shareInstance())
{
    // The identifier names a folder: one that could climb out is written out.
    const QString folder = identifier.isEmpty() || kxfiles::isUnsafeName(identifier)
                               ? QString::fromLatin1(identifier.toUtf8().toHex())
                               : identifier;
    // Only the folder name is written out: "../a" in hex would be "2e2e2f61". m_identifier stays
    // as given, since the store finds its records by it.
    m_downloadDir = fnd::Sandbox::documents() + "/" + KXDownloaderDao::FolderName + "/" + folder;
    QDir().mkpath(m_downloadDir);
    // A failed read leaves m_itemDic empty; prepare still asks the store for an address the map
    // lacks.
    if (const auto records = m_store->itemsWithIdentifier(m_identifier)) {
        for (const ItemPtr &record : *records)
            m_itemDic[record->url()] = record;
    }
    QPointer<KXDownloader> self = this;
    connect(&fnd::Reachability::shared(), &fnd::Reachability::statusChanged, this, [self] {
        if (self)
            self->handleNetworkChange();
    });
}

KXDownloader::~KXDownloader()
{
    for (auto &[url, task] : m_taskDic)
        stop(task);
    // The save is queued on the store, not on this object, so it can run after the queue is gone.
    m_store->save();
}

std::map<QString, KXDownloader::ItemPtr> KXDownloader::itemDic() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_itemDic;
}

bool KXDownloader::hasTask(const QString &url) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_taskDic.count(url) != 0;
}

// The hash gives a name without separators whatever the address holds, and the same one in each
// run, so bytes kept by cancel are found again after a restart.
QString KXDownloader::temporaryPath(const QString &url) const
{
    return m_downloadDir + "/" + kDownloaderTemporaryPrefix
           + QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString KXDownloader::safeFileName(const QString &suggested, const QString &url)
{
    QString name = lastComponent(suggested);
    // A suggestion of ".." ends up empty here, so an address with the path "/v/x.mp4" gives
    // "x.mp4"; a path ending in a slash leaves the fallback name.
    if (name.isEmpty())
        name = lastComponent(QUrl(url).path());
    return name.isEmpty() ? kDownloaderFallbackName : name;
}

KXDownloader::ItemPtr KXDownloader::prepare(const QString &url)
{
    if (url.isNull())
        return {};
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (const ItemPtr known = itemOf(url))
        return known;
    ItemPtr item = m_store->createOrUpdateItemWithIdentifier(m_identifier, url);
    if (item)
        m_itemDic[url] = item;
    return item;
}

KXDownloader::ItemPtr KXDownloader::itemOf(const QString &url) const
{
    const auto it = m_itemDic.find(url);
    return it == m_itemDic.end() ? ItemPtr() : it->second;
}

void KXDownloader::setStatus(const ItemPtr &item, qint64 status)
{
    item->setStatus(status);
    item->setUpdateDate(QDateTime::currentDateTime());
}

// The live task of the item, else a new one from its resume data or address.
KXDownloader::TaskPtr KXDownloader::taskFor(const ItemPtr &item)
{
    // Delivered and Ended are the highest states, so start does nothing for a finished item. A new
    // state must keep this order.
    if (item->status() >= Delivered)
        return {};
    if (const auto it = m_taskDic.find(item->url()); it != m_taskDic.end())
        return it->second;
    auto task = std::make_shared<Task>();
    const QString temporary = temporaryPath(item->url());
    if (!item->resumeData().isEmpty()) {
        const QJsonObject resume = QJsonDocument::fromJson(item->resumeData()).object();
        const qint64 offset = resume.value(kDownloaderResumeOffset).toInteger();
        // The bytes on disk are what can be continued, whatever was noted.
        task->offset = std::min(offset, sizeOf(temporary));
        // run measures the file again, so this cut is what makes the noted offset count: noted 500
        // with 800 on disk goes on at 500, noted 800 with 500 on disk also at 500. Resume data
        // without a readable offset gives 0.
        QFile::resize(temporary, task->offset);
        item->setResumeData(QByteArray());
        item->setUpdateDate(QDateTime::currentDateTime());
    } else {
        // Without resume data the download begins at zero, so leftover bytes must go before run
        // measures the file.
        QFile::remove(temporary);
    }
    // A new task counts as suspended, which is what makes start call run.
    task->suspended = true;
    m_taskDic[item->url()] = task;
    return task;
}

void KXDownloader::start(const ItemPtr &item)
{
    if (!item)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const TaskPtr task = taskFor(item);
    if (!task)
        return;
    // A task already running is not run twice; start then only renews its status.
    if (task->suspended)
        run(item, task);
    setStatus(item, Downloading);
}

void KXDownloader::startAll()
{
    for (const auto &[url, item] : itemDic())
        start(item);
}

void KXDownloader::run(const ItemPtr &item, const TaskPtr &task)
{
    const QString temporary = temporaryPath(item->url());
    task->offset = sizeOf(temporary);
    task->suspended = false;
    net::URLRequest request{QUrl(item->url())};
    // With 500 bytes on disk this asks for "bytes=500-", the rest of the file.
    if (task->offset > 0)
        request.setHeader("Range", "bytes=" + QByteArray::number(task->offset) + "-");
    auto *transfer = new net::Transfer(request, this);
    transfer->setOutputFile(temporary, task->offset > 0);
    // A callback counts only while its task exists and still points to this transfer, so late
    // calls from a stopped or replaced transfer change nothing. The weak pointer keeps the
    // transfer from holding a dropped task alive.
    QPointer<net::Transfer> own = transfer;
    std::weak_ptr<Task> weakTask = task;
    const QString url = item->url();
    transfer->setResponseReceived([weakTask, own](const net::URLResponse &response) {
        const TaskPtr live = weakTask.lock();
        // The whole body answered a ranged request: it replaces the file.
        if (live && live->transfer == own && response.statusCode() != kDownloaderPartialStatus)
            live->offset = 0;
    });
    transfer->setDataReceived([this, weakTask, own, url](qint64, qint64 soFar, qint64 expected) {
        const TaskPtr live = weakTask.lock();
        const ItemPtr record = itemOf(url);
        if (!live || live->transfer != own || !record)
            return;
        // soFar and expected cover this response only: at offset 500, with 200 of 500 received,
        // the record shows 700 of 1000. An unknown length is stored as -1.
        record->setTotalBytesWritten(live->offset + soFar);
        record->setTotalBytesExpectedToWrite(expected >= 0 ? live->offset + expected : -1);
    });
    transfer->setFinished([this, weakTask, own, url](const net::Transfer::Result &result) {
        if (own)
            own->deleteLater();
        const TaskPtr live = weakTask.lock();
        const ItemPtr record = itemOf(url);
        if (!live || live->transfer != own || !record)
            return;
        live->transfer = nullptr;
        // After a failure the record reads Paused but its task is dropped, and with no resume data
        // the next start begins at zero. A real pause keeps the task and its bytes.
        if (succeeded(result)) {
            delivered(record, result.response);
            completed(record, live, m_itemHandle ? Delivered : Ended);
        } else {
            // start: tries again from the address.
            completed(record, live, Paused);
        }
    });
    task->transfer = transfer;
    transfer->start();
}

void KXDownloader::stop(const TaskPtr &task)
{
    net::Transfer *transfer = task->transfer;
    // The link is cut before cancel, so a finish reported from within cancel no longer matches the
    // task and leaves the record alone.
    task->transfer = nullptr;
    task->suspended = true;
    if (transfer)
        transfer->cancel();
}

// The task stays in m_taskDic, so start can continue from the bytes on disk and pauseAll can call
// this while it walks the map. The new status waits for a later write of the store.
void KXDownloader::suspend(const ItemPtr &item, const TaskPtr &task)
{
    stop(task);
    task->offset = sizeOf(temporaryPath(item->url()));
    setStatus(item, Paused);
}

void KXDownloader::pause(const ItemPtr &item)
{
    if (!item)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (const auto it = m_taskDic.find(item->url()); it != m_taskDic.end())
        suspend(item, it->second);
}

void KXDownloader::pauseAll()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const auto &[url, task] : m_taskDic) {
        const ItemPtr item = itemOf(url);
        if (item && !task->suspended)
            suspend(item, task);
    }
}

void KXDownloader::cancel(const ItemPtr &item)
{
    if (!item)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Without a task there is nothing to cancel, and the record keeps its status.
    const auto it = m_taskDic.find(item->url());
    if (it == m_taskDic.end())
        return;
    const TaskPtr task = it->second;
    stop(task);
    const QString temporary = temporaryPath(item->url());
    if (m_allowResumeDownload) {
        item->setResumeData(QJsonDocument(QJsonObject{{kDownloaderResumeFile, temporary},
                                                      {kDownloaderResumeOffset, sizeOf(temporary)}})
                                .toJson(QJsonDocument::Compact));
    } else {
        // taskFor emptied the resume data when it made the task, so the next start begins at zero.
        QFile::remove(temporary);
    }
    setStatus(item, Cancelled);
    completed(item, task, Cancelled);
}

void KXDownloader::cancelAll()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // completed erases from m_taskDic, so the loop walks a copy.
    const auto tasks = m_taskDic;
    for (const auto &[url, task] : tasks) {
        const ItemPtr item = itemOf(url);
        stop(task);
        // Unlike cancel, this drops the bytes and the resume data whatever m_allowResumeDownload
        // says.
        QFile::remove(temporaryPath(url));
        if (!item)
            continue;
        item->setResumeData(QByteArray());
        setStatus(item, Cancelled);
        completed(item, task, Cancelled);
    }
}

void KXDownloader::remove(const ItemPtr &item)
{
    if (!item)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (const auto it = m_taskDic.find(item->url()); it != m_taskDic.end()) {
        stop(it->second);
        m_taskDic.erase(it);
    }
    QFile::remove(temporaryPath(item->url()));
    if (!item->path().isEmpty()) {
        // The stored path goes through safeFileName again, so only a file directly in the download
        // folder can be deleted.
        const QString file = m_downloadDir + "/" + safeFileName(item->path(), item->url());
        if (QFileInfo(file).isFile())
            QFile::remove(file);
    }
    m_store->deleteObject(item);
    m_itemDic.erase(item->url());
    m_store->save();
}

void KXDownloader::removeAll()
{
    // remove erases from m_itemDic; itemDic gives a copy, which also keeps each item alive during
    // the call.
    for (const auto &[url, item] : itemDic())
        remove(item);
}

void KXDownloader::setAllowCellularNetwork(bool allow)
{
    m_allowCellularNetwork = allow;
    handleNetworkChange();
}

void KXDownloader::handleNetworkChange()
{
    // This only pauses: when the network changes back or becomes allowed, paused downloads wait
    // for start.
    if (m_allowCellularNetwork || fnd::Reachability::shared().status() != fnd::Reachability::Status::Cellular)
        return;
    pauseAll();
}

void KXDownloader::delivered(const ItemPtr &item, const net::URLResponse &response)
{
    const QString name = safeFileName(response.suggestedFilename(), item->url());
    const QString destination = m_downloadDir + "/" + name;
    // QFile::rename does not overwrite, so a file already under this name is removed first.
    QFile::remove(destination);
    QFile::rename(temporaryPath(item->url()), destination);
    item->setUpdateDate(QDateTime::currentDateTime());
    // Only the name is stored; remove joins it to m_downloadDir, so the record does not depend on
    // where the documents folder lies.
    item->setPath(name);
    if (m_itemHandle) {
        // Set before the call, so the handler sees the record as Delivered. The task is still in
        // m_taskDic then and goes in completed.
        setStatus(item, Delivered);
        m_itemHandle(item, destination);
    }
}

void KXDownloader::completed(const ItemPtr &item, const TaskPtr &task, qint64 endStatus)
{
    // Only this very task is dropped; another one made for the same address stays.
    if (const auto it = m_taskDic.find(item->url()); it != m_taskDic.end() && it->second == task)
        m_taskDic.erase(it);
    setStatus(item, endStatus);
    m_store->save();
}
