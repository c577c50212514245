#pragma once

namespace media {

class MediaLogSink;

// Routes FFmpeg's own messages to the sink (the player's settings and the
// project's log); null sends them nowhere. Any thread.
class FFmpegLog {
public:
    static void setSink(MediaLogSink *sink);
};

} // namespace media
