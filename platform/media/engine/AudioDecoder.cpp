/*
 * Turns compressed sound packets into interleaved 16-bit PCM chunks with a time and a duration in
 * seconds. open() has to succeed first, since it sets up the codec, the frame that decode() reuses
 * and the output format. decode() then sends a packet to the codec, fetches the frames that are
 * ready and passes them through resample() to the sink. The resampler is built from the first
 * decoded frame rather than from the stream's header, and is rebuilt when a later frame has
 * another format, rate or channel count.
 */
#include "media/engine/AudioDecoder.h"

#include "media/engine/FFmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace media {

AudioDecoder::AudioDecoder() = default;

AudioDecoder::~AudioDecoder()
{
    swr_free(&m_resampler);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
}

bool AudioDecoder::open(const AVStream *stream, int outputRate, int outputChannels, fnd::Error *error)
{
    // Without a decoder this is null, which avcodec_alloc_context3 accepts, so both results can be
    // tested together below.
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    m_codec = avcodec_alloc_context3(codec);
    if (!codec || !m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0) {
        *error = makeError(ErrorNoPlayableStream, QStringLiteral("no decoder for the movie's sound"));
        return false;
    }
    m_codec->pkt_timebase = stream->time_base;
    if (const int rc = avcodec_open2(m_codec, codec, nullptr); rc < 0) {
        *error = makeError(ErrorNoPlayableStream, QStringLiteral("cannot open the sound decoder"), rc);
        return false;
    }
    m_frame = av_frame_alloc();
    m_rate = outputRate;
    m_channels = outputChannels;
    m_timeBase = av_q2d(stream->time_base);
    m_start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    return true;
}

void AudioDecoder::decode(const AVPacket *packet, const ChunkSink &sink)
{
    // A null packet tells the codec to drain, so its remaining frames are fetched whatever the
    // send returns; a real packet that is refused ends here.
    if (avcodec_send_packet(m_codec, packet) < 0 && packet)
        return;
    while (avcodec_receive_frame(m_codec, m_frame) >= 0) {
        resample(m_frame, sink);
        av_frame_unref(m_frame);
    }
}

void AudioDecoder::flush()
{
    // Also ends the draining that a null packet started; until then the codec takes no further
    // packets.
    avcodec_flush_buffers(m_codec);
    if (m_resampler)
        swr_init(m_resampler); // drops samples held for the old position
}

bool AudioDecoder::prepareResampler(const AVFrame *frame)
{
    const int channels = frame->ch_layout.nb_channels;
    if (m_resampler && frame->format == m_inFormat && frame->sample_rate == m_inRate && channels == m_inChannels)
        return true;
    // Leaves m_resampler null, so after a failure below the next frame tries the setup again
    // instead of matching the old values.
    swr_free(&m_resampler);
    if (channels <= 0 || frame->sample_rate <= 0)
        return false;
    // Zeroed: av_channel_layout_copy first releases what the target holds,
    // and a layout of stack garbage may look like one that owns memory.
    AVChannelLayout in{};
    // A frame that gives just a channel count gets the usual layout for it, such as stereo for 2.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, channels);
    else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0)
        return false;
    AVChannelLayout out;
    av_channel_layout_default(&out, m_channels);
    const int rc = swr_alloc_set_opts2(&m_resampler, &out, AV_SAMPLE_FMT_S16, m_rate, &in,
                                       AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (rc < 0 || swr_init(m_resampler) < 0) {
        swr_free(&m_resampler);
        return false;
    }
    m_inFormat = frame->format;
    m_inRate = frame->sample_rate;
    m_inChannels = channels;
    return true;
}

void AudioDecoder::resample(const AVFrame *frame, const ChunkSink &sink)
{
    if (!prepareResampler(frame))
        return;
    // An upper bound that includes samples the resampler still holds from earlier frames; the
    // buffer is cut to the real count after the conversion.
    const int capacity = swr_get_out_samples(m_resampler, frame->nb_samples);
    if (capacity <= 0)
        return;
    QByteArray pcm(qsizetype(capacity) * m_channels * 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<uint8_t *>(pcm.data());
    const int samples = swr_convert(m_resampler, &out, capacity,
                                    const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
    if (samples <= 0)
        return;
    pcm.truncate(qsizetype(samples) * m_channels * 2);
    const qint64 pts = frame->best_effort_timestamp;
    // With a time base of 1/48000 and a start of 4800, a pts of 52800 gives 1.0 s. If 960 samples
    // come out at 48000 Hz they last 0.02 s, so a following chunk without a time stamp is placed
    // at 1.02 s.
    const double time = pts == AV_NOPTS_VALUE ? m_next : double(pts - m_start) * m_timeBase;
    const double duration = double(samples) / m_rate;
    m_next = time + duration;
    sink(std::move(pcm), time, duration);
}

} // namespace media
