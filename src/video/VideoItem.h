#pragma once

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace net {
class Transfer;
}

class VideoItem;

// Told when an item's source probe or list parsing has ended, well or not.
class VideoItemDelegate {
public:
    virtual ~VideoItemDelegate() = default;
    virtual void videoItemParseFinish(const std::shared_ptr<VideoItem> &item) = 0;
};

// One video kept for offline viewing: its identity, the addresses to fetch and
// those still missing, how far it has come and its place in the queue. It
// stores itself under the offline video folder so the queue survives restarts.
// Main thread only.
class VideoItem : public std::enable_shared_from_this<VideoItem> {
public:
    enum KXVideoDownloadType : qint64 { Unprobed = 0, SingleFile = 30000, Playlist = 30001, SegmentList = 30002 };
    enum KXVideoDownloadState : qint64 {
        Downloading = 1,
        Paused = 2,
        PausedMobile = 3,
        PausedOffline = 4,
        Waiting = 5,
        Probing = 6,
        Unusable = 7,
        Finished = 8,
        Failed = 9,
    };

    static std::shared_ptr<VideoItem> initWithVideoUrl(const QString &url, qint32 itemId, const QString &name,
                                                       const QString &picUrl);
    static std::shared_ptr<VideoItem> initWithVideoList(const QStringList &list, const QStringList &secondsList,
                                                        qint32 itemId, const QString &name, const QString &picUrl);
    // Nothing when the file holds no item, or one without address and list.
    static std::shared_ptr<VideoItem> itemWithPath(const QString &path);
    // The record as written; fromRecord reads it back (a state-7 single
    // address starts a new probe).
    QVariantMap record() const;
    static std::shared_ptr<VideoItem> fromRecord(const QVariantMap &record);

    bool save() const;
    void remove() const;

    // The folders: Documents/video, its "index" and this item's own folder.
    static QString offlineFolder();
    static QString indexFolder();
    QString itemFolder() const;
    QString recordPath() const;
    // The file of the segment at that position of urlList.
    QString segmentPath(int index) const;

    void parseUrl();
    // "M3U8" or "MP4" from the first bytes' content type; any other type, a
    // failed or dataless reply, or no URL: error.
    using ProbeSuccess = std::function<void(const QString &kind)>;
    static void checkDownloadAbiltyWithUrl(const QString &url, ProbeSuccess sucess, std::function<void()> error);

    void setProgress(const QVariantMap &progress);
    float progressFloat() const;
    void setVideoSize(const QString &size);
    QString videoSize() const { return m_videoSize; }
    void doDelegate();

    // Playlist text to local playlist: the segment addresses in order and the
    // playlist that plays the files they are saved to.
    struct M3u8Result {
        QStringList segments;
        QString localPlaylist;
    };
    static M3u8Result parseM3u8(const QString &text, const QString &playlistUrl, const QString &offlineFolder,
                                qint32 itemId);
    // The concat script of a server segment list.
    static QString concatScript(const QString &offlineFolder, qint32 itemId, int count, const QStringList &seconds);

    qint32 mItemId = 0;
    QString feedItemID;
    QString title;
    QString mPicUrl;
    QString mVideoUrl;
    qint64 mVideoType = Unprobed;
    qint64 states = Waiting;
    qint64 sourceType = 0;
    qint64 eVideoDownloadFlowState = 0;
    qint64 eVideoDownloadRetryType = 0;
    QStringList urlList;
    QStringList mDownloadList;
    QStringList urlSecondsList;
    qint32 listCount = 0;
    quint64 finishedCount = 0;
    qint64 mFileSize = 0;
    qint64 totalBytesRead = 0;
    qint32 mFinishDownloadTime = 0;
    bool haveWatched = true;
    QString last_parse_time;
    QVariantMap videoData;
    QVariantMap progressDic;
    double netSpeed = 0;
    QDateTime speedDate;
    double downloadSize = 0;
    qint32 reDownloadCount = 0;
    QList<QPointer<net::Transfer>> operations;
    VideoItemDelegate *delegate = nullptr;

private:
    void probeFinished(const QString &kind);
    void doM3u8ParserWithUrlStr(const QString &url);
    void doParseList();
    void tell();

    QString m_videoSize;
};
