#pragma once

#include "network/KBaseContent.h"

// One video of a video post: its thumbnail and sizes as the server gives them.
class KXVideoLisModeltDataVideos : public KBaseContent {
public:
    QString video_length, image_url, width, height;

    KX_RECORD(KXVideoLisModeltDataVideos, KBaseContent, video_length, image_url, width, height)
};
