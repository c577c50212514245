#pragma once

#include "network/KBaseContent.h"

// One segment of a video that is played or downloaded as a list of segments.
class KXVideoDataURLsMulti : public KBaseContent {
public:
    QString type;
    // The segment's duration in seconds.
    QString seconds;
    QString bytes;
    QString url;

    KX_RECORD(KXVideoDataURLsMulti, KBaseContent, type, seconds, bytes, url)
};
