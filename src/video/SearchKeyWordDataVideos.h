#pragma once

#include "network/KBaseContent.h"

// A video of a search hit.
class SearchKeyWordDataVideos : public KBaseContent {
public:
    QString video_length, image_url, width, height;

    KX_RECORD(SearchKeyWordDataVideos, KBaseContent, video_length, image_url, width, height)
};
