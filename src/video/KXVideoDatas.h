#pragma once

#include "network/KBaseContent.h"
#include "video/KXVideoDataSizes.h"
#include "video/KXVideoDataURLs.h"

// A playable video: where it comes from, how its address is resolved and its
// addresses per resolution. Also the row of the play-position table, where
// playbackTime (whole seconds, as text) is what the player saved.
class KXVideoDatas : public KBaseContent {
public:
    QString id;
    QString is_live;
    QString video_type;
    QString source_url;
    QString image_url;
    QString width;
    QString height;
    QString video_width;
    QString video_height;
    QString video_length;
    QString playbackTime;
    QString source_site;
    QString parse_type;
    QString last_parse_time;
    std::shared_ptr<KXVideoDataURLs> video_urls;
    std::shared_ptr<KXVideoDataSizes> video_sizes;
    QString title;

    KX_RECORD(KXVideoDatas, KBaseContent, id, is_live, video_type, source_url, image_url, width, height,
              video_width, video_height, video_length, playbackTime, source_site, parse_type,
              last_parse_time, video_urls, video_sizes, title)
};
