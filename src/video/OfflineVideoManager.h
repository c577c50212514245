#pragma once

#include "video/KXVideoDatas.h"
#include "video/VideoItem.h"

#include "foundation/Reachability.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <set>

namespace net {
class Transfer;
}

// The process-wide queue of offline downloads: every item in one ordered
// list, at most two downloading at a time, paused by the mobile network or a
// lost one and continued on Wi-Fi, one segment transfer per item resuming
// from the bytes on disk. The list is read back from the item records on
// first use; nothing starts at start-up. Main thread only.
class OfflineVideoManager : public QObject, public VideoItemDelegate {
    Q_OBJECT

public:
    using ItemPtr = std::shared_ptr<VideoItem>;
    using Completion = std::function<void(bool queued)>;
    using Listener = std::function<void(const ItemPtr &item)>;

    static constexpr int DownloadSlots = 2;
    static constexpr double FreeSpaceFloorMB = 30;

    static OfflineVideoManager &shareInstance();
    // A queue of its own over the current sandbox's records (the process
    // uses shareInstance; tests and tools start afresh with this).
    OfflineVideoManager();

    QList<ItemPtr> &mOfflineVideoItems() { return m_items; }
    ItemPtr getVideoItemWithItemID(qint64 itemID) const;
    bool isDownloading() const;
    bool isCanDowload(const ItemPtr &item) const;

    void addVideoItem(const ItemPtr &item);
    void reParseVideoItem(const ItemPtr &item);
    void startDownloadWithIndex(qsizetype index);
    void reStartDownloadWithItem(const ItemPtr &item);
    void continueDownloadAtIndex(qsizetype index);
    void pauseDownloadAtIndex(qsizetype index);
    void resumeDownloadAtIndex(qsizetype index);
    void startAllDownload();
    void pauseAllDownload();
    void wifiContinueDownload();
    void noWifiPauseNetChange(qint64 state);
    void setDownloadError(const ItemPtr &item);
    void removeVideoWithItemID(qint64 itemID);
    void removeVideoAtIndexSet(const std::set<qsizetype> &indexes);
    void removeProperty(const ItemPtr &item);

    // The screen that appeared last is told of every item change while it lives.
    void addProgressTarget(QObject *target, Listener action);
    void removeProgressTarget();
    void noticeProgressTarget(const ItemPtr &item);

    void videoItemParseFinish(const ItemPtr &item) override;
    // "已下载1.50GB,剩余800.00MB", told on the main queue.
    void upDateSizeWork(std::function<void(const QString &)> block);
    static QString sizeReport(double downloadedMB, double freeMB);
    bool freeSizeIsNotEnough() const;
    void networkDidChange(fnd::Reachability::Status status);
    void offLineEnterBackground();
    void offLineBecomeActive();
    // Whether the background player runs: a slot nothing fills, so only the
    // state is kept.
    bool isBackgroundPlaying() const { return m_myBackMusic; }

    // Segment transfers.
    void creatOperationWithVideoItem(const ItemPtr &item, const QString &url);
    void setProgress(double fraction, const QString &url, const ItemPtr &item);
    void requestFinishedWith(const ItemPtr &item, net::Transfer *operation);
    static quint64 fileSizeForPath(const QString &path);
    // The bytes of the item's segment files on disk.
    static qint64 bytesOnDisk(const VideoItem &item);

    // Entry points.
    static void downloadVideo(std::shared_ptr<KXVideoDatas> video, const QString &videoTitle,
                              const QString &sheetTitle, Completion operationDown);
    static void _downloadVideo(std::shared_ptr<KXVideoDatas> video, const QString &videoTitle,
                               const QString &sheetTitle, Completion operationDown);
    static bool checkDownloadAbility(const KXVideoDatas &video);
    void removeCurrentDownloadSource(const ItemPtr &item);
    void memoryFull();
    void setDownloadList(const ItemPtr &item, const KXArrayOf<KXVideoDataURLsMulti> &arr);
    // A record's id as an item id: its leading integer, 0 without one.
    static int itemIDOf(const QString &videoId);

    // Recovery of a failing source.
    using ErrorBlock = std::function<void()>;
    void reParseVideoSource(const ItemPtr &item);
    void setDownloadItemError(const ItemPtr &item);
    void downloadLuaParserFlow(const ItemPtr &item, ErrorBlock luaParserError);
    void downloadVideoWorkFlow(const ItemPtr &item, ErrorBlock error);
    void delayParse(const ItemPtr &item);
    void resetDownloadVideo(const ItemPtr &item, const std::shared_ptr<KXVideoDatas> &videoData, ErrorBlock errorBlock);
    void retryDownloadVideo(const ItemPtr &item, const std::shared_ptr<KXVideoDatas> &videoData, ErrorBlock errorBlock);
    void removeCurrentDownloadAndShowError(const ItemPtr &item);
    // How a server-asked delay is waited (a main-queue timer unless a test
    // drives the wait, with the seconds asked); null puts the timer back.
    using DelayRunner = std::function<void(int seconds, std::function<void()> block)>;
    static void setDelayRunnerForTests(DelayRunner runner);

    static inline const QString OfflineText = QStringLiteral("网络已断开，请连接后重试");
    static inline const QString CellularPrompt = QStringLiteral("在运营商网络下下载视频可能会产生超额的流量费，是否继续？");
    static inline const QString CancelTitle = QStringLiteral("取消");
    static inline const QString ConfirmTitle = QStringLiteral("确定");
    static inline const QString NoAddressText = QStringLiteral("该视频没有可用下载地址哦");
    static inline const QString MemoryFullText = QStringLiteral("目前手机储存空间不足,请清理空间后再次尝试下载");

private:

    qsizetype indexOf(const ItemPtr &item) const;
    ItemPtr at(qsizetype index) const;
    int downloadingCount() const;
    void cancelTransfers(VideoItem &item);
    void startFirstWaiting(const ItemPtr &except);
    void scanMissingSegments(VideoItem &item);
    void startNextMissing(const ItemPtr &item);
    void loadStoredItems();
    void transferFailed(const ItemPtr &item, net::Transfer *operation, int errorCode);
    static void offerQualities(std::shared_ptr<KXVideoDatas> video, const QString &videoTitle,
                               const QString &sheetTitle, Completion done);

    QList<ItemPtr> m_items;
    QPointer<QObject> m_progressTarget;
    Listener m_progressAction;
    bool m_myBackMusic = false;
};
