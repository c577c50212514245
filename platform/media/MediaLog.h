#pragma once

// Where FFmpeg's own messages go: into the project's log (fnd::log) at or
// above a level, or nowhere. Class-wide, as FFmpeg's logging is; any thread.
namespace media {

class MediaLogSink;

class MediaLog {
public:
    // The player's levels; Info is what the video screens ask for.
    enum Level : int {
        Unknown = 0,
        Default = 1,
        Verbose = 2,
        Debug = 3,
        Info = 4,
        Warn = 5,
        Error = 6,
        Fatal = 7,
        Silent = 8,
    };

    static void setReport(bool report);
    static void setLevel(int level);
    static bool report();
    static int level();

    // What the media engine's module writes FFmpeg's messages to: these
    // settings, and the project's log.
    static MediaLogSink &sink();
};

} // namespace media
