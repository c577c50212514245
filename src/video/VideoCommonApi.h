#pragma once

#include "video/KXVideoDatas.h"

#include <functional>
#include <memory>

class PlayerController;

// The steps between a video record and something that plays: resolving the
// record's addresses on the device, and what to do when playback fails.
// Main thread only.
class VideoCommonApi {
public:
    using Block = std::function<void()>;

    // Succeeds when the record has something to resolve (an address of one
    // of its resolutions, or its source page), else errs; the addresses it
    // has are the ones it keeps until the parser script resolves more. One of
    // the blocks runs, on the main queue, on a later turn.
    static void luaParserVideoWithVideoData(std::shared_ptr<KXVideoDatas> video, Block success, Block error);

    // After the player reported a failure: the player steps to another
    // resolution that has an address and has not failed (then startPlay, when
    // given, runs); once none is left, goWebBlock runs, the record's source
    // page being all that is left. delayParse is for a record waiting on the
    // parser script, which has no such state yet, so it never runs.
    static void doVideoPlayErrorFlowWithPlayer(PlayerController *player, const std::shared_ptr<KXVideoDatas> &video,
                                               const Block &goWebBlock, const Block &delayParse,
                                               const Block &startPlay);
};
