#pragma once

#include "foundation/Error.h"

#include <QMap>
#include <QString>

#include <functional>

struct AVFormatContext;
struct AVIOContext;
struct AVPacket;
struct AVStream;

namespace media {

// One opened container on libavformat: a URL (local file or http(s)) or I/O
// the caller supplies. Blocking calls return early once the interrupt answers
// true, so a player being shut down never waits on the network.
class MediaInput {
public:
    using Interrupt = std::function<bool()>;
    enum class Read { Packet, End, Failed };

    MediaInput();
    ~MediaInput();
    MediaInput(const MediaInput &) = delete;
    MediaInput &operator=(const MediaInput &) = delete;

    // formatOptions reach libavformat by name ("timeout", ...).
    bool open(const QString &url, const QMap<QString, qint64> &formatOptions, Interrupt interrupt,
              fnd::Error *error);
    // Over caller-owned I/O that outlives this object; with formats, only the
    // demuxers that list names (libavformat's names, comma-separated).
    bool open(AVIOContext *io, fnd::Error *error, const char *formats = nullptr);

    // The next packet of any stream; End at the end of the input.
    Read read(AVPacket *packet, fnd::Error *error);
    // To the last key frame at or before the time, in seconds.
    bool seek(double seconds);

    AVFormatContext *context() const { return m_context; }
    // The chosen streams, or null when the input has none of the kind.
    AVStream *videoStream() const;
    AVStream *audioStream() const;
    // Seconds; 0 when the container does not say.
    double duration() const;
    // A playlist of segments without an end (a live HLS window).
    bool isLive() const;

private:
    bool finishOpen(int rc, fnd::Error *error);
    static int interruptCallback(void *opaque);

    AVFormatContext *m_context = nullptr;
    Interrupt m_interrupt;
    int m_video = -1;
    int m_audio = -1;
};

} // namespace media
