#pragma once

#include "network/KBaseContent.h"
#include "video/KXVideoDatas.h"

// The video-work server's decision on a video whose addresses failed: play
// the source page ("goweb"), ask again after `delayTime` seconds
// ("requestDelay"), or play the fresh record it attaches ("videoInfo").
class KXVideoReparseData : public KBaseContent {
public:
    QString type;
    QString delayTime;
    std::shared_ptr<KXVideoDatas> videoInfo;

    KX_RECORD(KXVideoReparseData, KBaseContent, type, delayTime, videoInfo)
};
