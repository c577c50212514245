#pragma once

#include "video/KXVideoDatas.h"
#include "video/OfflineVideoItem.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The offline download queue and the questions asked before a video joins
// it. So far the queue is kept in memory for the run; the transfers join
// with the download stack. Main thread only.
class OfflineVideoManager : public QObject {
    Q_OBJECT

public:
    // Told once per call: true when the video was queued, false when it was
    // not (no network, the user cancelled, nothing to download, already
    // queued, too little storage).
    using Completion = std::function<void(bool queued)>;

    static OfflineVideoManager &shareInstance();

    // The queued item with that id, or null.
    std::shared_ptr<const OfflineVideoItem> getVideoItemWithItemID(int itemID) const;
    // Oldest first.
    const QList<std::shared_ptr<const OfflineVideoItem>> &videoItems() const { return m_items; }

    // Without network: the toast "网络已断开，请连接后重试". On a cellular
    // network the user is asked first whether to go on. Then a sheet titled
    // sheetTitle offers each resolution with an address and its size; the
    // chosen one is queued under videoTitle when the sandbox's storage holds
    // it.
    static void downloadVideo(std::shared_ptr<KXVideoDatas> video, const QString &videoTitle,
                              const QString &sheetTitle, Completion operationDown);

    // A record's id as an item id: its leading integer ("3001" is 3001), 0
    // when it does not start with one.
    static int itemIDOf(const QString &videoId);
    // "标清 (10.0M)"; the title alone when the size is unknown.
    static QString choiceTitle(KXVideoResolution::Resolution resolution, qint64 size);

    static inline const QString OfflineText = QStringLiteral("网络已断开，请连接后重试");
    static inline const QString CellularPrompt = QStringLiteral("在运营商网络下下载视频可能会产生超额的流量费，是否继续？");
    static inline const QString CancelTitle = QStringLiteral("取消");
    static inline const QString ConfirmTitle = QStringLiteral("确定");

signals:
    void itemsChanged();

private:
    OfflineVideoManager() = default;

    void offerResolutions(std::shared_ptr<KXVideoDatas> video, const QString &videoTitle, const QString &sheetTitle,
                          Completion done);
    bool enqueue(const std::shared_ptr<KXVideoDatas> &video, const QString &videoTitle,
                 KXVideoResolution::Resolution resolution);

    QList<std::shared_ptr<const OfflineVideoItem>> m_items;
};
