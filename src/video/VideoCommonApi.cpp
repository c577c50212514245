#include "video/VideoCommonApi.h"

#include "video/KXVideoResolution.h"
#include "video/PlayerController.h"

#include "foundation/Dispatch.h"

#include <utility>

void VideoCommonApi::luaParserVideoWithVideoData(std::shared_ptr<KXVideoDatas> video, Block success, Block error)
{
    const bool resolvable =
        video && (!KXVideoResolution::withAddress(*video).isEmpty() || !video->source_url.trimmed().isEmpty());
    fnd::Dispatch::main([resolvable, success = std::move(success), error = std::move(error)] {
        const Block &outcome = resolvable ? success : error;
        if (outcome)
            outcome();
    });
}

void VideoCommonApi::doVideoPlayErrorFlowWithPlayer(PlayerController *player, const std::shared_ptr<KXVideoDatas> &,
                                                    const Block &goWebBlock, const Block &, const Block &startPlay)
{
    if (player && player->changeToNextVideoSource()) {
        if (startPlay)
            startPlay();
        return;
    }
    if (goWebBlock)
        goWebBlock();
}
