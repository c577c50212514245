#pragma once

#include <QSize>

namespace media {

// What the player learns once the movie is open.
struct MovieInfo {
    double duration = 0; // seconds, 0 when unknown (live streams)
    bool hasVideo = false;
    bool hasAudio = false;
    QSize videoSize;
    double frameDuration = 0;
    // An HLS stream without end: no length, no seeking, and its end is a
    // failure rather than the end of the movie.
    bool live = false;
};

} // namespace media
