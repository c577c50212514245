#pragma once

#include "video/KXPlayerErrorFlow.h"
#include "video/KXVideoDatas.h"
#include "video/VideoLuaParserData.h"

#include <functional>
#include <memory>

// The ladder of remedies when playback fails: the parser script resolves
// the source page, the video-work server re-resolves the video, the player
// steps down a resolution, and last the source page is offered in the
// browser. The ladder's position lives in the player (KXPlayerErrorFlow);
// these hold no state. Main thread, except where said.
class VideoCommonApi {
public:
    using Block = std::function<void()>;
    using ParsedBlock = std::function<void(const std::shared_ptr<VideoLuaParserData> &answer)>;

    // The entry, from the player's error callback. delayParse re-enters the
    // flow for the same player; startPlay runs once new addresses play. The
    // player is held until every answer it waits for came.
    static void doVideoPlayErrorFlowWithPlayer(std::shared_ptr<KXPlayerErrorFlow> player,
                                               const std::shared_ptr<KXVideoDatas> &video, Block goWebBlock,
                                               Block delayParse, Block startPlay);
    // The server re-parse rung. The leading flag changes nothing.
    static void videoErrorFlowWithVideoWork(bool videoWork, std::shared_ptr<KXPlayerErrorFlow> player,
                                            const std::shared_ptr<KXVideoDatas> &video, Block goWebBlock,
                                            Block delayParse, Block startPlay);
    // The step-down rung; with withVideoWork the re-parse is sent as well.
    static void changePlayLowerSourceWithPlayerController(const std::shared_ptr<KXPlayerErrorFlow> &player,
                                                          const Block &goWebBlock, bool withVideoWork,
                                                          const std::shared_ptr<KXVideoDatas> &video);
    // The script's parse_video on the record's source page, retried once; a
    // good answer rewrites the record and, with a success block, is reported
    // to the video-script server. Any thread; the blocks run on the main queue.
    static void luaParserVideoWithVideoData(std::shared_ptr<KXVideoDatas> video, ParsedBlock success, Block error);
    // Replaces the record's addresses (and their sizes) by the answer's.
    static void resetSourceVideoData(KXVideoDatas &video, const VideoLuaParserData &answer);
    // The re-parse request with no one waiting for its reply.
    static void reportToVideoWorkWithOutRespones(const QString &videoId, const QString &videoType,
                                                 const QString &parseTime);

    // How the flow waits before asking the server again (a main-queue timer
    // unless a test drives the wait); null puts the timer back.
    using DelayRunner = std::function<void(int milliseconds, Block block)>;
    static void setDelayRunnerForTests(DelayRunner runner);

    static inline const QString LowerResolutionTitle = QStringLiteral("资源获取失败");
    static inline const QString LowerResolutionDetail = QStringLiteral("已自动为您切换可用资源");
    static inline const QString ScriptReportReason = QStringLiteral("客户端解析成功");
    static inline const QString RetryReportReason = QStringLiteral("播放解析成功");
};
