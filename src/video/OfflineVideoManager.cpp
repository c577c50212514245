/*
 * Keeps the queue of offline videos and moves each item between its states. Stored records are
 * read into m_items on construction. From then on user commands, parse results, network changes
 * and application state changes all act on that one list. A start goes through
 * startDownloadWithIndex or reStartDownloadWithItem into startNextMissing, which measures the
 * files on disk and requests one address. Slots are counted from the items' states, so a state
 * must be set before anything asks whether another download fits. Most state changes end with a
 * saved record, and many also notify the registered screen.
 */
#include "video/OfflineVideoManager.h"

#include "core/KXCommons.h"
#include "core/NSFileManagerUtils.h"

#include "foundation/KeyedArchive.h"
#include "net/Transfer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThreadPool>

#include <cmath>

namespace {

const QString kOfflineLegacyName = QStringLiteral("offlineVideos");
const QString kOfflineDownloadMark = QStringLiteral("download");
const QString kOfflineDownloadSuffix = QStringLiteral(".download");
constexpr double kOfflineBytesPerMB = 1024.0 * 1024.0;
constexpr double kOfflineMBPerGB = 1024.0;

} // namespace

// The first call builds the queue, and the constructor looks for the application object just once,
// so that object must exist before this is first called.
OfflineVideoManager &OfflineVideoManager::shareInstance()
{
    // Never destroyed: the queue lives as long as the run.
    static OfflineVideoManager *instance = new OfflineVideoManager();
    return *instance;
}

OfflineVideoManager::OfflineVideoManager()
{
    // The record folder must exist before loadStoredItems lists it and before an item is saved
    // into it.
    QDir().mkpath(VideoItem::indexFolder());
    loadStoredItems();
    connect(&fnd::Reachability::shared(), &fnd::Reachability::statusChanged, this,
            [this](fnd::Reachability::Status) { networkDidChange(fnd::Reachability::shared().status()); });
    // The cast gives null under a plain QCoreApplication, so a command-line tool or test runs
    // without the foreground and background handling.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                offLineBecomeActive();
            else if (state == Qt::ApplicationInactive)
                offLineEnterBackground();
        });
    }
}

void OfflineVideoManager::loadStoredItems()
{
    // The old archive is converted first because its items are saved as records, and the scan
    // below is what puts them into m_items. Removing the archive afterwards keeps a later start
    // from writing the old entries over newer records.
    const QString legacy = VideoItem::offlineFolder() + '/' + kOfflineLegacyName;
    if (QFileInfo(legacy).isFile()) {
        // Earlier releases kept the whole list in one archive; each item now
        // has its own record. An unreadable file yields nothing.
        if (const std::optional<QVariant> stored = fnd::KeyedArchive::readFile(legacy)) {
            for (const QVariant &entry : stored->toList()) {
                // An entry that is not a map, or has no itemId, cannot become a record and is
                // skipped without stopping the rest.
                if (entry.typeId() != QMetaType::QVariantMap || !entry.toMap().contains("itemId"))
                    continue;
                VideoItem::fromRecord(entry.toMap())->save();
            }
        }
        QFile::remove(legacy);
    }
    // Name order, so a restart lists the items the same way each time.
    QDirIterator records(VideoItem::indexFolder(), QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (records.hasNext())
        paths << records.next();
    paths.sort();
    for (const QString &path : paths) {
        // A record that yields no item is left out of the list, so the entries of m_items loaded
        // here are never null.
        if (ItemPtr item = VideoItem::itemWithPath(path)) {
            item->delegate = this;
            m_items.append(item);
        }
    }
}

qsizetype OfflineVideoManager::indexOf(const ItemPtr &item) const
{
    return m_items.indexOf(item);
}

OfflineVideoManager::ItemPtr OfflineVideoManager::at(qsizetype index) const
{
    // An index outside the list gives null instead of failing, which is why the callers that take
    // an index test the item and not the number.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

OfflineVideoManager::ItemPtr OfflineVideoManager::getVideoItemWithItemID(qint64 itemID) const
{
    for (const ItemPtr &item : m_items) {
        if (item->mItemId == itemID)
            return item;
    }
    return nullptr;
}

int OfflineVideoManager::downloadingCount() const
{
    // Counted afresh on each call, so there is no separate counter to keep in step. Waiting items
    // do not take a slot.
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [](const ItemPtr &item) { return item->states == VideoItem::Downloading; }));
}

bool OfflineVideoManager::isDownloading() const
{
    return downloadingCount() > 0;
}

bool OfflineVideoManager::isCanDowload(const ItemPtr &item) const
{
    // An item already downloading counts itself among the busy slots.
    return item && item->states != VideoItem::Probing && downloadingCount() < DownloadSlots;
}

void OfflineVideoManager::cancelTransfers(VideoItem &item)
{
    // The list is emptied before the first cancel. A callback that runs during cancel and looks at
    // item.operations then finds nothing pending, and cannot disturb this loop.
    const QList<QPointer<net::Transfer>> operations = std::exchange(item.operations, {});
    for (const QPointer<net::Transfer> &operation : operations) {
        if (operation)
            operation->cancel();
    }
}

void OfflineVideoManager::addVideoItem(const ItemPtr &item)
{
    // The item joins the list and gets its delegate before parsing begins, because
    // videoItemParseFinish ignores items that are not in the list. In the opposite order a parse
    // that finished at once would be lost.
    m_items.append(item);
    item->delegate = this;
    item->parseUrl();
}

void OfflineVideoManager::reParseVideoItem(const ItemPtr &item)
{
    item->delegate = this;
    item->parseUrl();
    cancelTransfers(*item);
    item->states = VideoItem::Paused;
    item->reDownloadCount = 0;
    item->totalBytesRead = 0;
}

void OfflineVideoManager::videoItemParseFinish(const ItemPtr &item)
{
    // The screen hears of the result even when the item has been removed during parsing. The index
    // test then stops such an item from being started or saved again.
    noticeProgressTarget(item);
    if (indexOf(item) < 0)
        return;
    // An unusable item gives way to the first waiting one, and only then is its own source parsed
    // again. Just one waiting item is started, as just one place is given up.
    if (item->states == VideoItem::Unusable) {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (m_items.at(i)->states == VideoItem::Waiting) {
                startDownloadWithIndex(i);
                break;
            }
        }
        reParseVideoSource(item);
    } else if (isCanDowload(item)) {
        reStartDownloadWithItem(item);
    }
    item->save();
}

// Adds to mDownloadList the segments whose unfinished files lie in the item's folder. With a file
// named "7.download" the suffix is cut, 7 is read as the index, and urlList[7] is queued unless it
// is already there. Names that leave no number, or a number outside urlList, are passed over.
void OfflineVideoManager::scanMissingSegments(VideoItem &item)
{
    QDirIterator entries(item.itemFolder(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString name = QFileInfo(entries.next()).fileName();
        if (!name.contains(kOfflineDownloadMark))
            continue;
        bool ok = false;
        const int index = QString(name).remove(kOfflineDownloadSuffix).toInt(&ok);
        if (ok && index >= 0 && index < item.urlList.size() && !item.mDownloadList.contains(item.urlList.at(index)))
            item.mDownloadList.append(item.urlList.at(index));
    }
}

// Sums the sizes of the files found at the segment paths, one for each entry of urlList.
qint64 OfflineVideoManager::bytesOnDisk(const VideoItem &item)
{
    qint64 bytes = 0;
    for (int i = 0; i < item.urlList.size(); ++i)
        bytes += qint64(fileSizeForPath(item.segmentPath(i)));
    return bytes;
}

void OfflineVideoManager::startNextMissing(const ItemPtr &item)
{
    // Progress counts what the segment files hold, so a resumed item carries
    // on from where its files stand, even after the process was killed.
    item->totalBytesRead = bytesOnDisk(*item);
    // A single file has one address and no segment bookkeeping, so it skips the scan. value(0)
    // gives an empty string when the list is empty, where at(0) would be out of range.
    if (item->mVideoType == VideoItem::SingleFile) {
        creatOperationWithVideoItem(item, item->urlList.value(0));
        return;
    }
    scanMissingSegments(*item);
    // With 10 segments and 3 still in mDownloadList, 7 count as finished. The floor of 0 matters
    // because finishedCount is unsigned: a list longer than listCount would otherwise turn into a
    // huge number.
    item->finishedCount = quint64(std::max<qsizetype>(0, item->listCount - item->mDownloadList.size()));
    creatOperationWithVideoItem(item, item->mDownloadList.value(0));
}

void OfflineVideoManager::reStartDownloadWithItem(const ItemPtr &item)
{
    item->states = VideoItem::Waiting;
    // A restart gets a full set of retries again, whatever the earlier attempts used up.
    item->reDownloadCount = 0;
    startNextMissing(item);
}

void OfflineVideoManager::startDownloadWithIndex(qsizetype index)
{
    const ItemPtr item = at(index);
    // A finished item has nothing left to fetch; starting it would find no
    // missing segment and fail it.
    if (!item || item->states == VideoItem::Finished)
        return;
    switch (item->mVideoType) {
    case VideoItem::SingleFile:
    case VideoItem::Playlist:
    case VideoItem::SegmentList:
        // The state is set before the transfer is requested, so that downloadingCount already
        // includes this item if anything asks for a slot meanwhile.
        item->states = VideoItem::Downloading;
        startNextMissing(item);
        break;
    default:
        // A video type other than these three has no way to be fetched, so the item is failed and
        // not left waiting.
        setDownloadError(item);
        break;
    }
}

// Works as a toggle. A running item is paused, a stopped one starts if a slot is free, and
// otherwise it is marked Waiting. With two items downloading, continuing a third only queues it.
void OfflineVideoManager::continueDownloadAtIndex(qsizetype index)
{
    const ItemPtr item = at(index);
    if (!item)
        return;
    if (item->states == VideoItem::Downloading)
        pauseDownloadAtIndex(index);
    else if (isCanDowload(item))
        startDownloadWithIndex(index);
    else
        item->states = VideoItem::Waiting;
}

// Starts at most one item, the earliest in list order that is Waiting. The item passed as except
// is never chosen, so one that is just being stopped cannot be picked up again.
void OfflineVideoManager::startFirstWaiting(const ItemPtr &except)
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const ItemPtr &other = m_items.at(i);
        if (other != except && other->states == VideoItem::Waiting) {
            other->states = VideoItem::Downloading;
            startDownloadWithIndex(i);
            return;
        }
    }
}

void OfflineVideoManager::pauseDownloadAtIndex(qsizetype index)
{
    const ItemPtr item = at(index);
    if (!item)
        return;
    item->netSpeed = 0;
    cancelTransfers(*item);
    if (isCanDowload(item))
        startFirstWaiting(item);
    item->states = VideoItem::Paused;
    item->save();
}

void OfflineVideoManager::resumeDownloadAtIndex(qsizetype index)
{
    const ItemPtr item = at(index);
    if (!item)
        return;
    // A transfer keeps running until it is cancelled; only an item without
    // one needs starting.
    if (item->operations.isEmpty())
        startDownloadWithIndex(index);
    // startDownloadWithIndex may have failed the item because of its type, and that result must
    // not be overwritten with Downloading.
    if (item->states != VideoItem::Failed)
        item->states = VideoItem::Downloading;
}

void OfflineVideoManager::pauseAllDownload()
{
    // Walks a copy of the list, because the listener runs inside the loop and could add or remove
    // items, which would invalidate iterators into m_items.
    for (const ItemPtr &item : QList<ItemPtr>(m_items)) {
        if (item->states == VideoItem::Finished)
            continue;
        cancelTransfers(*item);
        item->states = VideoItem::Paused;
        item->save();
        noticeProgressTarget(item);
    }
}

// Continues items stopped by the network first, then those that are plainly Paused. With three
// items in PausedMobile and free slots, two start, the third becomes Waiting, and continued is 3.
void OfflineVideoManager::startAllDownload()
{
    int continued = 0;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const qint64 state = m_items.at(i)->states;
        if (state == VideoItem::PausedMobile || state == VideoItem::PausedOffline) {
            continueDownloadAtIndex(i);
            ++continued;
        }
    }
    // Two or more continued items are enough to fill both slots, so the plainly paused ones keep
    // their state. With none or one, they are offered the remaining room.
    if (continued > 1)
        return;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->states == VideoItem::Paused)
            continueDownloadAtIndex(i);
    }
}

void OfflineVideoManager::wifiContinueDownload()
{
    startAllDownload();
}

void OfflineVideoManager::noWifiPauseNetChange(qint64 state)
{
    for (const ItemPtr &item : QList<ItemPtr>(m_items)) {
        // Only running items are touched. Waiting and Paused ones keep their state, which lets
        // startAllDownload tell a network stop from an ordinary pause.
        if (item->states != VideoItem::Downloading)
            continue;
        // The reason is set before the cancel, so any callback the cancel runs already finds the
        // item paused.
        item->states = state;
        cancelTransfers(*item);
        item->save();
        noticeProgressTarget(item);
    }
}

void OfflineVideoManager::networkDidChange(fnd::Reachability::Status status)
{
    switch (status) {
    case fnd::Reachability::Status::NotReachable:
        noWifiPauseNetChange(VideoItem::PausedOffline);
        break;
    case fnd::Reachability::Status::Cellular:
        noWifiPauseNetChange(VideoItem::PausedMobile);
        break;
    case fnd::Reachability::Status::WiFi:
        wifiContinueDownload();
        break;
    case fnd::Reachability::Status::Unknown:
        break;
    }
}

void OfflineVideoManager::setDownloadError(const ItemPtr &item)
{
    item->states = VideoItem::Failed;
    cancelTransfers(*item);
    noticeProgressTarget(item);
    item->save();
}

// Takes the item out of the queue only. Its files and record stay, and the callers that delete a
// video remove those themselves.
void OfflineVideoManager::removeProperty(const ItemPtr &item)
{
    cancelTransfers(*item);
    m_items.removeAll(item);
}

void OfflineVideoManager::removeVideoWithItemID(qint64 itemID)
{
    const ItemPtr item = getVideoItemWithItemID(itemID);
    if (!item)
        return;
    // Transfers are cancelled before the folder is deleted, so that none is still active for a
    // folder that is going away.
    removeProperty(item);
    QDir(VideoItem::offlineFolder() + QString::asprintf("/%d", item->mItemId)).removeRecursively();
    item->remove();
}

void OfflineVideoManager::removeVideoAtIndexSet(const std::set<qsizetype> &indexes)
{
    // Indexes are turned into items before anything is removed, because each removal shifts those
    // behind it. For indexes 0 and 1 of A, B, C, removing one by one would take A and then C.
    QList<ItemPtr> chosen;
    for (qsizetype index : indexes) {
        if (ItemPtr item = at(index))
            chosen << item;
    }
    for (const ItemPtr &item : chosen) {
        removeProperty(item);
        QDir(VideoItem::offlineFolder() + QString::asprintf("/%d", item->mItemId)).removeRecursively();
        item->remove();
    }
}

void OfflineVideoManager::addProgressTarget(QObject *target, Listener action)
{
    m_progressTarget = target;
    m_progressAction = std::move(action);
}

void OfflineVideoManager::removeProgressTarget()
{
    m_progressTarget = nullptr;
    m_progressAction = nullptr;
}

void OfflineVideoManager::noticeProgressTarget(const ItemPtr &item)
{
    // The target is a weak pointer that becomes null when the screen is destroyed, so the action
    // is not called for a screen that is gone.
    if (m_progressTarget && m_progressAction)
        m_progressAction(item);
    // This runs on nearly every item change, so the background flag drops as soon as the last
    // download ends.
    if (!isDownloading())
        m_myBackMusic = false;
}

void OfflineVideoManager::offLineEnterBackground()
{
    if (isDownloading())
        m_myBackMusic = true;
}

void OfflineVideoManager::offLineBecomeActive()
{
    m_myBackMusic = false;
}

QString OfflineVideoManager::sizeReport(double downloadedMB, double freeMB)
{
    // Each figure picks its own unit, and only above 1024: 1536 MB reads 1.50GB, while exactly
    // 1024 MB still reads 1024.00MB.
    const bool downloadedGB = downloadedMB > kOfflineMBPerGB;
    const bool freeGB = freeMB > kOfflineMBPerGB;
    const double downloaded = downloadedGB ? downloadedMB / kOfflineMBPerGB : downloadedMB;
    const double free = freeGB ? freeMB / kOfflineMBPerGB : freeMB;
    return QString::asprintf("已下载%.2f%s,剩余%.2f%s", downloaded, downloadedGB ? "GB" : "MB", free,
                             freeGB ? "GB" : "MB");
}

void OfflineVideoManager::upDateSizeWork(std::function<void(const QString &)> block)
{
    double bytes = 0;
    for (const ItemPtr &item : m_items) {
        // A finished item counts in full, another by its progress: 200 MB at 0.25 adds 50 MB. A
        // progress that is not a number is skipped, since adding it once would spoil the whole
        // sum.
        const double term = item->states == VideoItem::Finished ? double(item->mFileSize)
                                                                : double(item->mFileSize) * item->progressFloat();
        if (!std::isnan(term))
            bytes += term;
    }
    const double downloadedMB = bytes / kOfflineBytesPerMB;
    QPointer<OfflineVideoManager> self(this);
    // The items are summed before this point, as the list belongs to the main thread. The pool
    // thread only queries the disk, and the block is queued back to this object's thread.
    QThreadPool::globalInstance()->start([self, downloadedMB, block = std::move(block)] {
        const qint64 free = NSFileManagerUtils::GetDiskFreeSpaceEx();
        const double freeMB = double(free > 0 ? free : -1) / kOfflineBytesPerMB;
        const QString report = sizeReport(downloadedMB, freeMB);
        if (self)
            QMetaObject::invokeMethod(self, [block, report] { block(report); }, Qt::QueuedConnection);
    });
}

bool OfflineVideoManager::freeSizeIsNotEnough() const
{
    const qint64 free = NSFileManagerUtils::GetDiskFreeSpaceEx();
    // A result of zero or less counts as not enough, so a failed query blocks a download instead
    // of letting it run.
    return free <= 0 || double(free) / kOfflineBytesPerMB < FreeSpaceFloorMB;
}
