#pragma once

#include "foundation/Error.h"

#include <QByteArray>

#include <functional>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

namespace media {

// libavcodec decoding of one sound stream, resampled by libswresample to
// interleaved signed 16-bit samples at the rate and channel count the sound
// output plays.
class AudioDecoder {
public:
    // time and duration in seconds from the stream's start.
    using ChunkSink = std::function<void(QByteArray pcm, double time, double duration)>;

    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;

    bool open(const AVStream *stream, int outputRate, int outputChannels, fnd::Error *error);
    // As VideoDecoder::decode: a rejected packet is skipped.
    void decode(const AVPacket *packet, const ChunkSink &sink);
    void flush();

    int outputRate() const { return m_rate; }
    int outputChannels() const { return m_channels; }

private:
    bool prepareResampler(const AVFrame *frame);
    void resample(const AVFrame *frame, const ChunkSink &sink);

    AVCodecContext *m_codec = nullptr;
    SwrContext *m_resampler = nullptr;
    AVFrame *m_frame = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    double m_timeBase = 0;
    qint64 m_start = 0;
    double m_next = 0; // where a chunk without a time stamp goes
    // What the resampler was set up for.
    int m_inFormat = -1;
    int m_inRate = 0;
    int m_inChannels = 0;
};

} // namespace media
