#pragma once

#include "network/KBaseContent.h"

// The download size in bytes of a video per resolution, as decimal text.
class KXVideoDataSizes : public KBaseContent {
public:
    QString sd;
    QString hd;
    QString shd;
    QString multi_mp4_sd;
    QString multi_mp4_hd;
    QString multi_mp4_shd;

    KX_RECORD(KXVideoDataSizes, KBaseContent, sd, hd, shd, multi_mp4_sd, multi_mp4_hd, multi_mp4_shd)
};
