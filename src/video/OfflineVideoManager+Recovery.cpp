// Fresh addresses for a failing download: the parser script and the server's
// re-parse, in the order the record's parse type chose, then carrying on with
// what they give; after the last step the item fails.
#include "video/OfflineVideoManager.h"

#include "video/KXRequestManager+Video.h"
#include "video/KXVideoReparse.h"
#include "video/KXVideoReparseData.h"
#include "video/VideoCommonApi.h"
#include "video/VideoLuaParserData.h"

#include "core/KXCommons.h"
#include "foundation/Dispatch.h"
#include "network/KXResponse.h"

namespace {

// With 99 bytes read an item starts over through resetDownloadVideo; with 100 it carries on
// through retryDownloadVideo. The same limit decides which recovery step goes first.
constexpr qint64 kRecoveryCarryOnBytes = 100;
const QString kRecoveryDelay = QStringLiteral("requestDelay");
const QString kRecoveryVideoInfo = QStringLiteral("videoInfo");
const QString kRecoveryKindM3u8 = QStringLiteral("M3U8");
const QString kRecoveryKindMp4 = QStringLiteral("MP4");

// Holds the replacement timer for delayed rounds; while it is empty, fnd::Dispatch is used.
OfflineVideoManager::DelayRunner &recoveryDelayRunner()
{
    static OfflineVideoManager::DelayRunner runner;
    return runner;
}

// Builds a new object on each call, so changes to it reach the item only when its dictionary is
// stored again.
std::shared_ptr<KXVideoDatas> recordOf(const VideoItem &item)
{
    return KXVideoDatas::createWithDictionary(item.videoData);
}

// Works for list sources too, since the remainder by 3 drops the difference: 1 and 4 both give hd.
// That lets a list source fall back to the single address of its quality.
QString singleAddress(const KXVideoDatas &video, qint64 sourceType)
{
    const auto &urls = video.video_urls;
    if (!urls)
        return {};
    switch (sourceType % 3) {
    case 0:
        return urls->sd;
    case 1:
        return urls->hd;
    default:
        return urls->shd;
    }
}

// The counterpart of singleAddress, with the same remainder rule; without address data the list is
// empty.
KXArrayOf<KXVideoDataURLsMulti> segmentList(const KXVideoDatas &video, qint64 sourceType)
{
    const auto &urls = video.video_urls;
    if (!urls)
        return {};
    switch (sourceType % 3) {
    case 0:
        return urls->multi_mp4_sd;
    case 1:
        return urls->multi_mp4_hd;
    default:
        return urls->multi_mp4_shd;
    }
}

bool isSingleSource(qint64 sourceType) { return sourceType >= 0 && sourceType <= 2; }
bool isListSource(qint64 sourceType) { return sourceType >= 3 && sourceType <= 5; }

} // namespace

void OfflineVideoManager::setDelayRunnerForTests(DelayRunner runner)
{
    recoveryDelayRunner() = std::move(runner);
}

void OfflineVideoManager::reParseVideoSource(const ItemPtr &item)
{
    setDownloadItemError(item);
}

// Starts the whole recovery again after the server asked for a delay, so an item in flow state 0
// is reported again and its order of steps is chosen anew from the bytes read by then.
void OfflineVideoManager::delayParse(const ItemPtr &item)
{
    reParseVideoSource(item);
}

// Starts recovery rather than marking a failure. Each step takes the next one as its error
// callback, so the chain moves on only when a step fails, and `end` runs after the last.
void OfflineVideoManager::setDownloadItemError(const ItemPtr &item)
{
    const ErrorBlock end = [this, item] { removeCurrentDownloadAndShowError(item); };
    switch (item->eVideoDownloadFlowState) {
    case 2:
        downloadLuaParserFlow(item, end);
        break;
    case 1:
        downloadVideoWorkFlow(item, end);
        break;
    case 0:
        VideoCommonApi::reportToVideoWorkWithOutRespones(item->feedItemID, QString(""), item->last_parse_time);
        // An item with data on disk asks the server first and falls back to the script; one with
        // almost none does it the other way round.
        if (item->totalBytesRead >= kRecoveryCarryOnBytes)
            downloadVideoWorkFlow(item, [this, item, end] { downloadLuaParserFlow(item, end); });
        else
            downloadLuaParserFlow(item, [this, item, end] { downloadVideoWorkFlow(item, end); });
        break;
    default:
        break;
    }
}

// The success callback ignores its argument and goes on with the same `video` it handed to the
// parser, so the new addresses are taken from that object.
void OfflineVideoManager::downloadLuaParserFlow(const ItemPtr &item, ErrorBlock luaParserError)
{
    const std::shared_ptr<KXVideoDatas> video = recordOf(*item);
    VideoCommonApi::luaParserVideoWithVideoData(
        video,
        [this, item, video, luaParserError](const std::shared_ptr<VideoLuaParserData> &) {
            item->videoData = video->jsonDictionary();
            if (item->totalBytesRead >= kRecoveryCarryOnBytes)
                retryDownloadVideo(item, video, luaParserError);
            else
                resetDownloadVideo(item, video, luaParserError);
        },
        [luaParserError] { luaParserError(); });
}

// Handles three kinds of reply: a delay restarts recovery later, a video record is used at once,
// and a reply of another type or without data goes to `error`.
void OfflineVideoManager::downloadVideoWorkFlow(const ItemPtr &item, ErrorBlock error)
{
    KXRequestManagerVideo::videoReparse(
        item->feedItemID, QString(""), item->last_parse_time,
        [this, item, error](const KXResponse &response, int) {
            // A record of another class casts to null, which leaves `type` empty and ends at the
            // last error() below.
            const auto reply = std::dynamic_pointer_cast<KXVideoReparse>(response.record());
            const auto data = reply ? reply->data : nullptr;
            const QString type = data ? data->type : QString();
            if (type == kRecoveryDelay) {
                // The delay is text in seconds; empty or unreadable text gives 0. "3" becomes 3000
                // for Dispatch, which takes milliseconds, while the test runner gets the plain 3.
                const int seconds = data->delayTime.isEmpty() ? 0 : data->delayTime.toInt();
                auto again = [this, item] { delayParse(item); };
                if (const DelayRunner &runner = recoveryDelayRunner())
                    runner(seconds, again);
                else
                    fnd::Dispatch::after(seconds * 1000, again);
                return;
            }
            if (type == kRecoveryVideoInfo) {
                // An absent record reads as an empty one; neither has anything to go on with.
                const std::shared_ptr<KXVideoDatas> fresh = data->videoInfo;
                if (!fresh || fresh->jsonDictionary().isEmpty() || fresh->id.isEmpty()) {
                    error();
                    return;
                }
                // Stored before the download is tried, so if this address fails too, the next step
                // starts from the fresh record.
                item->videoData = fresh->jsonDictionary();
                if (item->totalBytesRead >= kRecoveryCarryOnBytes)
                    retryDownloadVideo(item, fresh, error);
                else
                    resetDownloadVideo(item, fresh, error);
                return;
            }
            error();
        },
        [error](const fnd::Error &, int) { error(); });
}

// Starts over with the fresh record and may change the form of the download: a single source
// without an address takes the segment list of its quality, and a list source without segments
// takes the single address. sourceType keeps its value through such a switch.
void OfflineVideoManager::resetDownloadVideo(const ItemPtr &item, const std::shared_ptr<KXVideoDatas> &videoData,
                                             ErrorBlock errorBlock)
{
    if (!videoData) {
        errorBlock();
        return;
    }
    const qint64 source = item->sourceType;
    if (isSingleSource(source)) {
        item->mVideoUrl = singleAddress(*videoData, source);
        if (KXCommons::judgeNil(item->mVideoUrl)) {
            setDownloadList(item, segmentList(*videoData, source));
            item->mVideoType = VideoItem::SegmentList;
        }
    } else if (isListSource(source)) {
        setDownloadList(item, segmentList(*videoData, source));
        if (item->mDownloadList.isEmpty()) {
            item->mVideoUrl = singleAddress(*videoData, source);
            // Whether the address is a playlist or a file is not known yet, so the probe below
            // decides the type.
            item->mVideoType = VideoItem::Unprobed;
        }
    }
    item->states = VideoItem::Waiting;
    if (KXCommons::judgeNil(item->mVideoUrl) && item->mDownloadList.isEmpty()) {
        errorBlock();
        return;
    }
    // A segment list has no single address to probe, so it goes straight on.
    if (item->mVideoType == VideoItem::SegmentList) {
        reParseVideoItem(item);
        return;
    }
    std::weak_ptr<VideoItem> weak = item;
    VideoItem::checkDownloadAbiltyWithUrl(
        item->mVideoUrl,
        [this, weak, errorBlock](const QString &kind) {
            ItemPtr owner = weak.lock();
            if (!owner)
                return;
            // Any kind other than a playlist is treated as one file here, unlike in
            // retryDownloadVideo.
            if (kind == kRecoveryKindM3u8) {
                owner->mVideoType = VideoItem::Playlist;
            } else {
                owner->mVideoType = VideoItem::SingleFile;
                // A single file is a list of one, to suit the transfer code's count: listCount 1
                // less one address left gives 0 finished, and 1 once that address is removed.
                owner->mDownloadList = QStringList{owner->mVideoUrl};
                owner->urlList = owner->mDownloadList;
                owner->listCount = 1;
            }
            reParseVideoItem(owner);
        },
        [errorBlock] { errorBlock(); });
}

// Carries on with the bytes already fetched, so unlike resetDownloadVideo it never changes
// mVideoType; a fresh address of another kind counts as a failure.
void OfflineVideoManager::retryDownloadVideo(const ItemPtr &item, const std::shared_ptr<KXVideoDatas> &videoData,
                                             ErrorBlock errorBlock)
{
    if (!videoData) {
        errorBlock();
        return;
    }
    const qint64 source = item->sourceType;
    if (isSingleSource(source))
        item->mVideoUrl = singleAddress(*videoData, source);
    // A segment list has no single address; its fresh list is what counts.
    const bool listSource = isListSource(source);
    if (!listSource && KXCommons::judgeNil(item->mVideoUrl)) {
        errorBlock();
        return;
    }
    if (listSource)
        setDownloadList(item, segmentList(*videoData, source));
    // For a single source this is still the item's earlier list, since only list sources were
    // refilled above.
    if (item->mDownloadList.isEmpty()) {
        errorBlock();
        return;
    }
    if (item->mVideoType == VideoItem::SegmentList) {
        reParseVideoItem(item);
        return;
    }
    std::weak_ptr<VideoItem> weak = item;
    VideoItem::checkDownloadAbiltyWithUrl(
        item->mVideoUrl,
        [this, weak, errorBlock](const QString &kind) {
            ItemPtr owner = weak.lock();
            if (!owner)
                return;
            // The fresh address has to match what is partly on disk, as the bytes of a file cannot
            // be continued by a playlist. An MP4 answer for a Playlist item therefore goes to the
            // next recovery step.
            if (kind == kRecoveryKindM3u8 && owner->mVideoType == VideoItem::Playlist) {
                reParseVideoItem(owner);
            } else if (kind == kRecoveryKindMp4 && owner->mVideoType == VideoItem::SingleFile) {
                owner->mDownloadList = QStringList{owner->mVideoUrl};
                owner->urlList = owner->mDownloadList;
                owner->listCount = 1;
                reParseVideoItem(owner);
            } else {
                errorBlock();
            }
        },
        [errorBlock] { errorBlock(); });
}

// The end of the recovery chain, reached when no step is left to try.
void OfflineVideoManager::removeCurrentDownloadAndShowError(const ItemPtr &item)
{
    setDownloadError(item);
}
