#pragma once

#include <QByteArray>
#include <QImage>

// What the reading thread hands to the player: pictures and sound, each with
// its place on the movie's time line in seconds.
namespace media {

struct VideoFrame {
    QImage image;
    double time = 0;
    double duration = 0;
};

struct AudioChunk {
    QByteArray pcm; // interleaved signed 16-bit
    double time = 0;
    double duration = 0;
};

} // namespace media
