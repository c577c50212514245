/*
 * Recovers from a playback error through a chain of callbacks. doVideoPlayErrorFlowWithPlayer
 * picks a remedy from the flags and flow state kept in the player, then hands over to the script
 * parse, the server re-parse or the step to a lower resolution. A remedy that brings new addresses
 * gives them to the player, makes it switch source and then runs startPlay; one that has run out
 * of options runs goWebBlock. The last-data flag links one error to the next: once set, the
 * following error goes straight to the lower resolution.
 */
#include "video/VideoCommonApi.h"

#include "video/KXRequestManager+Video.h"
#include "video/KXVideoParserManager.h"
#include "video/KXVideoReparse.h"

#include "foundation/Dispatch.h"
#include "foundation/Reachability.h"
#include "network/KXResponse.h"
#include "ui/overlays/Toast.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace {

// Hands out a reference, so that setDelayRunnerForTests replaces the very runner that
// videoFlowAfter reads. An empty runner selects the dispatch timer.
VideoCommonApi::DelayRunner &videoFlowDelayRunner()
{
    static VideoCommonApi::DelayRunner runner;
    return runner;
}

void videoFlowRun(const VideoCommonApi::Block &block)
{
    // Calling an empty std::function throws, so this check is what makes the flow's blocks
    // optional.
    if (block)
        block();
}

void videoFlowAfter(int milliseconds, VideoCommonApi::Block block)
{
    if (const auto &runner = videoFlowDelayRunner())
        runner(milliseconds, std::move(block));
    else
        fnd::Dispatch::after(milliseconds, std::move(block));
}

bool isLiveVideo(const std::shared_ptr<KXVideoDatas> &video)
{
    return video && video->is_live == QLatin1String("1");
}

// The script rung of states 0 and 2: on a good answer the player takes it and
// plays the new addresses; otherwise `failed`.
void videoFlowScriptParse(const std::shared_ptr<KXPlayerErrorFlow> &player, VideoCommonApi::Block startPlay,
                          VideoCommonApi::Block failed)
{
    VideoCommonApi::luaParserVideoWithVideoData(
        player->videoData(),
        [player, startPlay](const std::shared_ptr<VideoLuaParserData> &answer) {
            // The record parsed is the player's own, and videoFlowParseAttempt has already
            // rewritten its addresses when this runs, so the switch below comes after both the
            // record and the answer are in place.
            player->setLuaParserData(answer);
            player->changeToCurrentVideoSourceWithAutoSearch(false);
            videoFlowRun(startPlay);
        },
        std::move(failed));
}

void videoFlowSendReport(const KXVideoDatas &video, const VideoLuaParserData &answer, const QString &reason)
{
    const QString data = QString::fromUtf8(QJsonDocument::fromVariant(answer.jsonDictionary()).toJson());
    KXRequestManagerVideo::videoReport(video.id, data, reason, video.source_url, {}, {});
}

std::shared_ptr<VideoLuaParserData> videoFlowGoodAnswer(const KXResponse &response)
{
    // A missing record, a record of another type and an unresolved answer all end as null, so
    // callers have one failure case to handle.
    auto answer = std::dynamic_pointer_cast<VideoLuaParserData>(response.record());
    return answer && answer->isResolved() ? answer : nullptr;
}

// The first call passes retry as true and the repeat passes false, so a source page is parsed at
// most twice before error runs.
void videoFlowParseAttempt(const QString &sourceUrl, std::shared_ptr<KXVideoDatas> video,
                           VideoCommonApi::ParsedBlock success, VideoCommonApi::Block error, bool retry)
{
    KXVideoParserManager::parseVideo(sourceUrl, [=](const KXResponse &response) {
        const auto answer = videoFlowGoodAnswer(response);
        if (!answer) {
            if (retry)
                videoFlowParseAttempt(sourceUrl, video, success, error, false);
            else
                videoFlowRun(error);
            return;
        }
        // The record is rewritten before success runs, because that block may start playback from
        // it.
        if (video)
            VideoCommonApi::resetSourceVideoData(*video, *answer);
        if (!success)
            return;
        success(answer);
        // Here retry still being true means the first attempt succeeded; false means the answer
        // came from the repeat. The reason sent tells the two apart.
        if (video)
            videoFlowSendReport(*video, *answer,
                                retry ? VideoCommonApi::ScriptReportReason : VideoCommonApi::RetryReportReason);
    });
}

} // namespace

void VideoCommonApi::setDelayRunnerForTests(DelayRunner runner) { videoFlowDelayRunner() = std::move(runner); }

void VideoCommonApi::doVideoPlayErrorFlowWithPlayer(std::shared_ptr<KXPlayerErrorFlow> player,
                                                    const std::shared_ptr<KXVideoDatas> &video, Block goWebBlock,
                                                    Block delayParse, Block startPlay)
{
    if (!player) {
        videoFlowRun(goWebBlock);
        return;
    }
    // Tested ahead of the flow state: once the last data has been tried, neither the script nor
    // the server is asked again, whatever the state says.
    if (player->isLastVideoData()) {
        changePlayLowerSourceWithPlayerController(player, goWebBlock, false, video);
        return;
    }
    switch (player->eVideoPlayFlowState()) {
    case KXVideoPlayFlowScript:
        // Set before the request goes out, so an error after the new addresses start playing leads
        // to the step-down and not to a second script parse.
        player->setIsLastVideoData(true);
        if (isLiveVideo(player->videoData())) {
            videoFlowRun(goWebBlock);
            return;
        }
        videoFlowScriptParse(player, std::move(startPlay), std::move(goWebBlock));
        return;
    case KXVideoPlayFlowServer:
        videoErrorFlowWithVideoWork(true, player, video, std::move(goWebBlock), std::move(delayParse),
                                    std::move(startPlay));
        return;
    case KXVideoPlayFlowAll: {
        const auto &current = player->videoData();
        // Sent on each pass through this state, and nothing below waits for it.
        reportToVideoWorkWithOutRespones(current ? current->id : QString(), QString(),
                                         current ? current->last_parse_time : QString());
        // This state takes two errors to use up: the first tries the script, the second finds this
        // flag set and goes to the server as the last data.
        if (player->hasLuaReparsed()) {
            player->setIsLastVideoData(true);
            videoErrorFlowWithVideoWork(true, player, video, std::move(goWebBlock), std::move(delayParse),
                                        std::move(startPlay));
            return;
        }
        player->setHasLuaReparsed(true);
        // A live video skips the script, yet the flag above is already set, so a further error in
        // this state takes the server branch.
        if (isLiveVideo(current)) {
            videoFlowRun(goWebBlock);
            return;
        }
        // A failed script parse moves on to the server within the same error. The blocks are
        // copied, not moved, since startPlay is needed by both outcomes.
        videoFlowScriptParse(player, startPlay, [=] {
            videoErrorFlowWithVideoWork(true, player, video, goWebBlock, delayParse, startPlay);
        });
        return;
    }
    default:
        return;
    }
}

void VideoCommonApi::videoErrorFlowWithVideoWork(bool, std::shared_ptr<KXPlayerErrorFlow> player,
                                                 const std::shared_ptr<KXVideoDatas> &video, Block goWebBlock,
                                                 Block delayParse, Block startPlay)
{
    // The caller's record wins; the player's is the fallback. With neither, the request goes out
    // with empty fields.
    const std::shared_ptr<KXVideoDatas> record = video ? video : player->videoData();
    KXRequestManagerVideo::videoReparse(
        record ? record->id : QString(), QString(), record ? record->last_parse_time : QString(),
        [=](const KXResponse &response, int) {
            const auto reply = std::dynamic_pointer_cast<KXVideoReparse>(response.record());
            const auto data = reply ? reply->data : nullptr;
            const QString type = data ? data->type : QString();
            if (type == QLatin1String("requestDelay")) {
                // The delay is in seconds: "3" waits 3000 ms, and text that is no number counts as
                // 0. An empty field runs delayParse at once.
                if (data->delayTime.isEmpty())
                    videoFlowRun(delayParse);
                else
                    videoFlowAfter(data->delayTime.toInt() * 1000, delayParse);
                return;
            }
            // The type alone is not enough: a "videoInfo" reply without a record falls through to
            // the browser offer below.
            if (type == QLatin1String("videoInfo") && data->videoInfo) {
                player->setVideoData(data->videoInfo);
                player->changeToCurrentVideoSourceWithAutoSearch(false);
                // Marks the server's record as the last one, so its failure steps down a
                // resolution instead of asking the server again.
                player->setIsLastVideoData(true);
                videoFlowRun(startPlay);
                return;
            }
            player->stopLoading();
            videoFlowRun(goWebBlock);
        },
        [=](const fnd::Error &, int) {
            player->stopLoading();
            // Without a network only the loading stops and the browser page is not offered.
            if (fnd::Reachability::shared().isReachable())
                videoFlowRun(goWebBlock);
        });
}

void VideoCommonApi::changePlayLowerSourceWithPlayerController(const std::shared_ptr<KXPlayerErrorFlow> &player,
                                                               const Block &goWebBlock, bool withVideoWork,
                                                               const std::shared_ptr<KXVideoDatas> &video)
{
    // Zero is the bottom of the resolution scale here, so there is nothing left to step down to.
    if (player->currentResolutionType() <= 0) {
        videoFlowRun(goWebBlock);
        return;
    }
    ui::Toast::showInfo(LowerResolutionTitle + "\n" + LowerResolutionDetail);
    // The toast is already up at this point; when the player cannot switch after all, the browser
    // offer follows it.
    if (!player->changeToPlayLowerResolution()) {
        player->stopLoading();
        videoFlowRun(goWebBlock);
    }
    // Reached whether or not the switch worked, so the report does not depend on its outcome.
    if (withVideoWork && video)
        reportToVideoWorkWithOutRespones(video->id, QString(), video->last_parse_time);
}

void VideoCommonApi::luaParserVideoWithVideoData(std::shared_ptr<KXVideoDatas> video, ParsedBlock success,
                                                 Block error)
{
    // The parameter is built off the main thread; the facade answers on it.
    fnd::Dispatch::background([video, success = std::move(success), error = std::move(error)] {
        // The shared pointer travels along to the main queue, which keeps the record alive until
        // the answer rewrites it there.
        const QString sourceUrl = video ? video->source_url : QString();
        fnd::Dispatch::main([=] { videoFlowParseAttempt(sourceUrl, video, success, error, true); });
    });
}

void VideoCommonApi::resetSourceVideoData(KXVideoDatas &video, const VideoLuaParserData &answer)
{
    if (!video.video_urls)
        video.video_urls = KXVideoDataURLs::create();
    if (!video.video_sizes)
        video.video_sizes = KXVideoDataSizes::create();
    KXVideoDataURLs &urls = *video.video_urls;
    KXVideoDataSizes &sizes = *video.video_sizes;
    // Cleared first, so that a quality absent from the answer does not keep its old address beside
    // the new ones.
    urls.sd = urls.hd = urls.shd = QString("");
    sizes.sd = sizes.hd = sizes.shd = QString("");
    urls.multi_mp4_sd.reset();
    urls.multi_mp4_hd.reset();
    urls.multi_mp4_shd.reset();
    for (const KXArray::Item &item : answer.list) {
        const auto entry = std::dynamic_pointer_cast<VideoLuaParserDataList>(item.record());
        if (!entry)
            continue;
        // Entries with vd "1" and "3" fill sd and shd and leave hd cleared. If a vd occurs twice
        // the later entry wins, and other values are skipped.
        if (entry->vd == QLatin1String("1"))
            urls.sd = entry->sd_url;
        else if (entry->vd == QLatin1String("2"))
            urls.hd = entry->hd_url;
        else if (entry->vd == QLatin1String("3"))
            urls.shd = entry->shd_url;
    }
}

void VideoCommonApi::reportToVideoWorkWithOutRespones(const QString &videoId, const QString &videoType,
                                                      const QString &parseTime)
{
    KXRequestManagerVideo::videoReparse(videoId, videoType, parseTime, {}, {});
}
