#pragma once

#include "network/KBaseContent.h"
#include "video/KXVideoDataURLsMulti.h"

// The playable addresses of a video per resolution: one address, or when that
// is empty a list of segments.
class KXVideoDataURLs : public KBaseContent {
public:
    QString sd;
    QString hd;
    QString shd;
    KXArrayOf<KXVideoDataURLsMulti> multi_mp4_sd;
    KXArrayOf<KXVideoDataURLsMulti> multi_mp4_hd;
    KXArrayOf<KXVideoDataURLsMulti> multi_mp4_shd;

    KX_RECORD(KXVideoDataURLs, KBaseContent, sd, hd, shd, multi_mp4_sd, multi_mp4_hd, multi_mp4_shd)
};
