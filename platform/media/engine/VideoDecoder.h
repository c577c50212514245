#pragma once

#include "foundation/Error.h"
#include "media/engine/ScalerPool.h"

#include <QImage>

#include <functional>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace media {

// libavcodec decoding of one video stream, and libswscale conversion of its
// frames to the image format the movie view paints (QImage::Format_RGB32).
class VideoDecoder {
public:
    using FrameSink = std::function<void(const AVFrame *frame)>;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    bool open(const AVStream *stream, fnd::Error *error);
    // Feeds one packet (null drains the decoder) and hands every frame that
    // comes out to the sink. A packet the decoder rejects is skipped: one
    // damaged frame does not end a movie.
    void decode(const AVPacket *packet, const FrameSink &sink);
    // Forgets buffered frames, after a seek.
    void flush();

    // The frame as an image of its own size; null when it cannot be converted.
    QImage convert(const AVFrame *frame);
    // Seconds from the stream's start.
    double timeOf(const AVFrame *frame) const;
    double frameDuration() const { return m_frameDuration; }

private:
    AVCodecContext *m_codec = nullptr;
    SwsContext *m_scaler = nullptr;
    ScalerPool::Shape m_scalerShape;
    AVFrame *m_frame = nullptr;
    double m_timeBase = 0;
    qint64 m_start = 0;
    double m_frameDuration = 0.04;
};

} // namespace media
