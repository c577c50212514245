#pragma once

#include "network/KBaseContent.h"
#include "video/KXVideoDataSizes.h"
#include "video/KXVideoDataURLs.h"

#include <memory>

// One video of a news item, in the shape the video records take it, so the
// player and the download queue can be handed it through its dictionary.
class NewsDetailDataVideos : public KBaseContent {
public:
    QString iframe_src; // embed address and size
    QString iframe_width;
    QString iframe_height;
    QString id;
    QString is_live; // "1" for a live stream
    QString video_type;
    QString source_url; // the video's page at its source site
    QString image_url;  // cover picture
    QString video_width;
    QString video_height;
    QString video_length;
    QString source_site; // name of the site the video comes from
    std::shared_ptr<KXVideoDataURLs> video_urls;
    std::shared_ptr<KXVideoDataSizes> video_sizes;

    KX_RECORD(NewsDetailDataVideos, KBaseContent, iframe_src, iframe_width, iframe_height, id, is_live, video_type,
              source_url, image_url, video_width, video_height, video_length, source_site, video_urls, video_sizes)
};
