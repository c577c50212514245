// One segment at a time: a GET that resumes the segment file from its length,
// keeps the item's progress and speed, moves on when the segment ends and
// retries before the source is recovered or the item fails.
#include "video/OfflineVideoManager.h"

#include "core/KXCommons.h"
#include "core/NSFileManagerUtils.h"

#include "net/NetError.h"
#include "net/Transfer.h"
#include "net/URLCache.h"
#include "ui/overlays/Toast.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

namespace {

const char *const kOfflineTransferUrl = "url";
constexpr double kOfflineSpeedWindowSeconds = 1.0;
constexpr double kOfflineBytesPerKB = 1024.0;
constexpr int kOfflineImmediateRetries = 4;
constexpr int kOfflineRecoveryHandOver = 5;
constexpr int kOfflineStatusRangeUnsatisfiable = 416;
constexpr int kOfflineStatusPartial = 206;
constexpr int kOfflineLostConnection = net::ErrorNetworkConnectionLost;

// The first byte a 206 carries ("bytes 100-199/200"), -1 without one.
qint64 rangeStart(const QByteArray &contentRange)
{
    static const QRegularExpression part(QStringLiteral("^\\s*bytes\\s+(\\d+)-\\d+/"));
    const QRegularExpressionMatch match = part.match(QString::fromLatin1(contentRange));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// The whole length a 416 names ("bytes */200"), -1 without one.
qint64 unsatisfiedLength(const QByteArray &contentRange)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*bytes\\s+\\*/(\\d+)\\s*$"));
    const QRegularExpressionMatch match = whole.match(QString::fromLatin1(contentRange));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

quint64 OfflineVideoManager::fileSizeForPath(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? quint64(info.size()) : 0;
}

void OfflineVideoManager::creatOperationWithVideoItem(const ItemPtr &item, const QString &url)
{
    // Segments are fetched in order, so a repeated address is the copy at or
    // after the segments already done.
    qsizetype index = item->urlList.indexOf(url, qsizetype(item->finishedCount));
    if (index < 0)
        index = item->urlList.indexOf(url);
    const QString path = item->segmentPath(int(std::max<qsizetype>(0, index)));
    net::URLRequest request{QUrl(url)};
    const quint64 have = fileSizeForPath(path);
    if (have > 0)
        request.setHeader("Range", QByteArray("bytes=") + QByteArray::number(have) + '-');
    if (auto cache = net::URLCache::sharedURLCache())
        cache->removeCachedResponseForRequest(request);
    auto *operation = new net::Transfer(request, this);
    item->operations.append(operation);
    if (KXCommons::getRealString(url).isEmpty() || index < 0) {
        operation->deleteLater();
        setDownloadError(item);
        return;
    }
    operation->setProperty(kOfflineTransferUrl, url);
    operation->setOutputFile(path, true);
    std::weak_ptr<VideoItem> weak = item;
    auto status = std::make_shared<int>(0);
    auto contentRange = std::make_shared<QByteArray>();
    operation->setResponseReceived([this, weak, operation, status, contentRange, have, path,
                                    url](const net::URLResponse &response) {
        *status = response.statusCode();
        *contentRange = response.header("Content-Range");
        ItemPtr owner = weak.lock();
        if (!owner)
            return;
        if (have > 0 && *status == 200) {
            // The whole file instead of the rest: the transfer replaces the
            // partial bytes, so they no longer count.
            owner->totalBytesRead = std::max<qint64>(0, owner->totalBytesRead - qint64(have));
        } else if (have > 0 && *status == kOfflineStatusPartial && rangeStart(*contentRange) != qint64(have)) {
            // A part that does not continue the file would corrupt it: fetch
            // the segment again from its start.
            *status = -1;
            QTimer::singleShot(0, this, [this, weak, operation, path, url, have] {
                ItemPtr again = weak.lock();
                if (!again || !again->operations.contains(operation))
                    return;
                again->operations.removeAll(operation);
                operation->cancel();
                QFile::remove(path);
                again->totalBytesRead = std::max<qint64>(0, again->totalBytesRead - qint64(have));
                creatOperationWithVideoItem(again, url);
            });
        }
    });
    operation->setDataReceived([this, weak, status, url](qint64 bytes, qint64 totalBytes, qint64 expected) {
        ItemPtr owner = weak.lock();
        if (!owner || *status < 200 || *status > 299)
            return;
        owner->downloadSize += double(bytes);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (owner->speedDate.isValid()) {
            const double seconds = double(owner->speedDate.msecsTo(now)) / 1000.0;
            if ((seconds >= kOfflineSpeedWindowSeconds || owner->netSpeed == 0) && seconds > 0) {
                owner->netSpeed = owner->downloadSize / (seconds * kOfflineBytesPerKB);
                owner->downloadSize = 0;
                owner->speedDate = now;
            }
        } else {
            owner->netSpeed = 0;
            owner->speedDate = now;
        }
        if (freeSizeIsNotEnough()) {
            pauseAllDownload();
            memoryFull();
            return;
        }
        owner->totalBytesRead += bytes;
        double fraction = 0;
        if (owner->mFileSize != 0 && owner->mVideoType != VideoItem::Playlist) {
            fraction = double(owner->totalBytesRead) / double(owner->mFileSize);
        } else if (owner->mVideoType == VideoItem::Playlist || owner->mVideoType == VideoItem::SegmentList) {
            fraction = owner->listCount ? double(owner->finishedCount) / double(owner->listCount) : 0;
        } else if (expected > 0) {
            // The size the reply announces is the rest of the file beyond
            // what this transfer found on disk.
            owner->mFileSize = owner->totalBytesRead - totalBytes + expected;
            fraction = double(owner->totalBytesRead) / double(owner->mFileSize);
        }
        setProgress(fraction, url, owner);
    });
    operation->setFinished([this, weak, operation, status, contentRange, path](const net::Transfer::Result &result) {
        operation->deleteLater();
        ItemPtr owner = weak.lock();
        if (!owner || !owner->operations.contains(operation))
            return;
        if (result.error.code() == net::ErrorCancelled || *status == -1)
            return;
        if (!result.error.isNull()) {
            transferFailed(owner, operation, result.error.code());
            return;
        }
        const int code = result.response.statusCode();
        // A segment complete on disk but not yet counted (the process ended
        // between its last byte and its end) is asked from its end: the
        // server's 416 naming the file's length finishes it.
        if (code == kOfflineStatusRangeUnsatisfiable && unsatisfiedLength(*contentRange) >= 0
            && unsatisfiedLength(*contentRange) == qint64(fileSizeForPath(path))) {
            requestFinishedWith(owner, operation);
            return;
        }
        if (code < 200 || code > 299) {
            transferFailed(owner, operation, net::ErrorBadServerResponse);
            return;
        }
        requestFinishedWith(owner, operation);
    });
    operation->start();
}

void OfflineVideoManager::setProgress(double fraction, const QString &url, const ItemPtr &item)
{
    item->setProgress(QVariantMap{{url.isNull() ? QString("") : url, fraction}});
    noticeProgressTarget(item);
}

void OfflineVideoManager::requestFinishedWith(const ItemPtr &item, net::Transfer *operation)
{
    // Main thread only, so the steps below are never interleaved.
    item->mDownloadList.removeOne(operation->property(kOfflineTransferUrl).toString());
    item->finishedCount = quint64(std::max<qsizetype>(0, item->listCount - item->mDownloadList.size()));
    item->operations.clear();
    bool complete = item->mVideoType == VideoItem::SingleFile;
    if (item->mVideoType == VideoItem::Playlist || item->mVideoType == VideoItem::SegmentList) {
        if (qsizetype(item->finishedCount) < item->urlList.size())
            creatOperationWithVideoItem(item, item->urlList.at(qsizetype(item->finishedCount)));
        setProgress(item->listCount ? double(item->finishedCount) / double(item->listCount) : 0, QString(""), item);
        complete = item->finishedCount == quint64(item->listCount);
    }
    if (complete) {
        startFirstWaiting(item);
        item->operations.clear();
        item->mFinishDownloadTime = qint32(QDateTime::currentSecsSinceEpoch());
        item->states = VideoItem::Finished;
        if (item->mVideoType != VideoItem::SingleFile)
            item->mFileSize = NSFileManagerUtils::folderSizeAtPath(item->itemFolder());
        else
            item->mFileSize = qint64(fileSizeForPath(item->segmentPath(0)));
        // A finished item reads as whole, whatever the size first announced.
        item->totalBytesRead = item->mFileSize;
        noticeProgressTarget(item);
    }
    item->save();
}

void OfflineVideoManager::transferFailed(const ItemPtr &item, net::Transfer *operation, int errorCode)
{
    if (item->reDownloadCount <= kOfflineImmediateRetries) {
        // A lost connection waits for a network change or the user.
        if (errorCode == kOfflineLostConnection)
            return;
        ++item->reDownloadCount;
        item->operations.removeAll(operation);
        creatOperationWithVideoItem(item, operation->property(kOfflineTransferUrl).toString());
        return;
    }
    operation->cancel();
    if (errorCode == kOfflineLostConnection) {
        pauseDownloadAtIndex(indexOf(item));
    } else if (item->reDownloadCount <= kOfflineRecoveryHandOver) {
        ++item->reDownloadCount;
        reParseVideoSource(item);
    } else {
        setDownloadError(item);
    }
}
