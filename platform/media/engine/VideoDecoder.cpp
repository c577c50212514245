#include "media/engine/VideoDecoder.h"

#include "media/engine/FFmpegError.h"
#include "media/engine/ScalerPool.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace media {

namespace {

// Enough threads to keep up with the streams the video screens play, few
// enough to leave the main thread its share.
constexpr int kVideoDecoderThreads = 2;
// Pictures up to this size (360p) decode in well under a frame's time on one
// thread; a second one would only add its start, a copy of the decoder and
// a frame of delay before the first picture comes out.
constexpr int kVideoDecoderSingleThreadPixels = 640 * 360;

int videoDecoderThreads(const AVCodecParameters *par)
{
    const qint64 pixels = qint64(par->width) * par->height;
    return pixels > 0 && pixels <= kVideoDecoderSingleThreadPixels ? 1 : kVideoDecoderThreads;
}

} // namespace

VideoDecoder::VideoDecoder() = default;

VideoDecoder::~VideoDecoder()
{
    ScalerPool::give(m_scaler, m_scalerShape);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
}

bool VideoDecoder::open(const AVStream *stream, fnd::Error *error)
{
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    m_codec = avcodec_alloc_context3(codec);
    if (!codec || !m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0) {
        *error = makeError(ErrorNoPlayableStream, QStringLiteral("no decoder for the movie's picture"));
        return false;
    }
    m_codec->thread_count = videoDecoderThreads(stream->codecpar);
    m_codec->pkt_timebase = stream->time_base;
    if (const int rc = avcodec_open2(m_codec, codec, nullptr); rc < 0) {
        *error = makeError(ErrorNoPlayableStream, QStringLiteral("cannot open the picture decoder"), rc);
        return false;
    }
    m_frame = av_frame_alloc();
    m_timeBase = av_q2d(stream->time_base);
    m_start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        m_frameDuration = av_q2d(av_inv_q(rate));
    return true;
}

void VideoDecoder::decode(const AVPacket *packet, const FrameSink &sink)
{
    if (avcodec_send_packet(m_codec, packet) < 0 && packet)
        return;
    while (avcodec_receive_frame(m_codec, m_frame) >= 0) {
        sink(m_frame);
        av_frame_unref(m_frame);
    }
}

void VideoDecoder::flush()
{
    avcodec_flush_buffers(m_codec);
}

QImage VideoDecoder::convert(const AVFrame *frame)
{
    if (frame->width <= 0 || frame->height <= 0)
        return {};
    const ScalerPool::Shape shape{frame->width, frame->height, frame->format};
    if (!m_scaler || !(shape == m_scalerShape)) {
        ScalerPool::give(m_scaler, m_scalerShape);
        m_scaler = ScalerPool::take(shape);
        m_scalerShape = shape;
    }
    if (!m_scaler)
        return {};
    QImage image(frame->width, frame->height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    uint8_t *planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) != frame->height)
        return {};
    return image;
}

double VideoDecoder::timeOf(const AVFrame *frame) const
{
    const qint64 pts = frame->best_effort_timestamp;
    return pts == AV_NOPTS_VALUE ? -1 : double(pts - m_start) * m_timeBase;
}

} // namespace media
