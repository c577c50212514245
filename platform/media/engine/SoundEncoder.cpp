/*
 * Encodes 16-bit samples with libavcodec's AAC encoder and writes an ADTS header before each
 * packet. The samples are cut into frames of the encoder's own size and converted to planar float;
 * after each frame sent, the packets that are ready are drained into the output. A null frame at
 * the end makes the encoder give up what it has buffered. One frame and one packet are reused
 * throughout.
 */
#include "media/engine/SoundEncoder.h"

#include "media/engine/FFmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <array>
#include <memory>

namespace media {

namespace {

constexpr int kAdtsHeaderBytes = 7;
// The header's length field has 13 bits, so a frame with its header can be at most 8191 bytes
// long.
constexpr int kAdtsMaxFrameBytes = 0x1fff;
// MPEG-4 audio's sampling frequency table, by index.
constexpr std::array<int, 13> kAdtsRates = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                            22050, 16000, 12000, 11025, 8000,  7350};
constexpr int kSampleBytes = 2;
// Maps the 16-bit range to floats from -1.0 up to just below 1.0: -32768 gives -1.0 and 16384
// gives 0.5.
constexpr float kSampleScale = 32768.0f;

struct EncoderFree {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct EncoderFrameFree {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct EncoderPacketFree {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};

// The header stores a rate's place in the table, not the rate: 44100 gives 4. A rate outside the
// table gives -1, which openAac refuses.
int adtsRateIndex(int rate)
{
    const auto it = std::find(kAdtsRates.begin(), kAdtsRates.end(), rate);
    return it == kAdtsRates.end() ? -1 : int(it - kAdtsRates.begin());
}

void appendAdtsFrame(QByteArray *out, const AVPacket &packet, int rateIndex, int channels)
{
    // The length counts the header too and is spread over three bytes as 2, 8 and 3 bits. A
    // 400-byte packet at 44100 Hz in stereo has length 407, rate index 4 and channels 2, so the
    // third to sixth bytes are 0x50, 0x80, 0x32 and 0xff.
    const int length = kAdtsHeaderBytes + packet.size;
    // Syncword, MPEG-4, layer 0, no CRC; AAC-LC (object type 2, written as 1).
    const std::array<unsigned char, kAdtsHeaderBytes> header = {
        0xff,
        0xf1,
        static_cast<unsigned char>((1 << 6) | (rateIndex << 2) | ((channels >> 2) & 0x1)),
        static_cast<unsigned char>(((channels & 0x3) << 6) | ((length >> 11) & 0x3)),
        static_cast<unsigned char>((length >> 3) & 0xff),
        static_cast<unsigned char>(((length & 0x7) << 5) | 0x1f),
        0xfc,
    };
    out->append(reinterpret_cast<const char *>(header.data()), kAdtsHeaderBytes);
    out->append(reinterpret_cast<const char *>(packet.data), packet.size);
}

struct AacEncoder {
    std::unique_ptr<AVCodecContext, EncoderFree> codec;
    std::unique_ptr<AVFrame, EncoderFrameFree> frame;
    std::unique_ptr<AVPacket, EncoderPacketFree> packet;
    int rateIndex = 0;
};

bool openAac(int rate, int channels, int bitRate, AacEncoder *encoder, fnd::Error *error)
{
    encoder->rateIndex = adtsRateIndex(rate);
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec || encoder->rateIndex < 0 || channels < 1 || channels > 2) {
        *error = makeError(ErrorOpenFailed, QStringLiteral("no AAC encoder for %1 Hz, %2 channels").arg(rate).arg(channels));
        return false;
    }
    encoder->codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext *c = encoder->codec.get();
    // Planar float: each channel has its own plane, which is why fillFrame takes the interleaved
    // samples apart.
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = rate;
    c->bit_rate = bitRate;
    c->profile = FF_PROFILE_AAC_LOW;
    av_channel_layout_default(&c->ch_layout, channels);
    // One tick is one sample, so a frame's pts is simply the index of its first sample.
    c->time_base = AVRational{1, rate};
    if (const int rc = avcodec_open2(c, codec, nullptr); rc < 0) {
        *error = makeError(ErrorOpenFailed, QStringLiteral("cannot open the AAC encoder"), rc);
        return false;
    }
    encoder->frame.reset(av_frame_alloc());
    AVFrame *frame = encoder->frame.get();
    frame->format = c->sample_fmt;
    frame->sample_rate = rate;
    // The encoder sets frame_size when it is opened, so the frame can be sized only after
    // avcodec_open2.
    frame->nb_samples = c->frame_size;
    av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
    encoder->packet.reset(av_packet_alloc());
    if (av_frame_get_buffer(frame, 0) < 0 || !encoder->packet) {
        *error = makeError(ErrorOpenFailed, QStringLiteral("out of memory for the AAC encoder"));
        return false;
    }
    return true;
}

bool drainAac(AacEncoder *encoder, int channels, QByteArray *adts, fnd::Error *error)
{
    for (;;) {
        const int rc = avcodec_receive_packet(encoder->codec.get(), encoder->packet.get());
        // EAGAIN means the encoder wants another frame first, and EOF that it is fully drained
        // after the null frame. Both are a normal end of this call.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        // A packet that would overflow the 13-bit length field fails the encoding, as a cut-off
        // length would make readers lose the next header.
        if (rc < 0 || encoder->packet->size + kAdtsHeaderBytes > kAdtsMaxFrameBytes) {
            *error = makeError(ErrorReadFailed, QStringLiteral("the AAC encoder failed"), rc);
            return false;
        }
        appendAdtsFrame(adts, *encoder->packet, encoder->rateIndex, channels);
        av_packet_unref(encoder->packet.get());
    }
}

// Copies up to one frame of samples from `first` into the planar float frame;
// the rest of a last, short frame is silence.
void fillFrame(AVFrame *frame, const qint16 *samples, qint64 first, qint64 total, int channels)
{
    // The encoder may still hold a reference to the previous frame's buffer; this gives the frame
    // a buffer of its own before it is overwritten.
    av_frame_make_writable(frame);
    for (int ch = 0; ch < channels; ++ch) {
        auto *plane = reinterpret_cast<float *>(frame->data[ch]);
        for (int i = 0; i < frame->nb_samples; ++i) {
            const qint64 at = first + i;
            // Interleaved index: in stereo, sample 10 of channel 1 is samples[21].
            plane[i] = at < total ? float(samples[at * channels + ch]) / kSampleScale : 0.0f;
        }
    }
    frame->pts = first;
}

} // namespace

bool SoundEncoder::encodeAac(const QByteArray &pcm, int rate, int channels, int bitRate, QByteArray *adts,
                             fnd::Error *error)
{
    AacEncoder encoder;
    if (!openAac(rate, channels, bitRate, &encoder, error))
        return false;
    adts->clear();
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    // Samples per channel, rounded down: 10 bytes of stereo give 2, and the odd 2 bytes are left
    // out. The division relies on openAac having refused a channel count below 1.
    const qint64 total = pcm.size() / (kSampleBytes * channels);
    const int step = encoder.frame->nb_samples;
    // With 1024 samples to a frame, a total of 2500 gives frames at 0, 1024 and 2048; the last has
    // 452 samples and 572 of silence.
    for (qint64 first = 0; first < total; first += step) {
        fillFrame(encoder.frame.get(), samples, first, total, channels);
        if (const int rc = avcodec_send_frame(encoder.codec.get(), encoder.frame.get()); rc < 0) {
            *error = makeError(ErrorReadFailed, QStringLiteral("the AAC encoder refused a frame"), rc);
            return false;
        }
        if (!drainAac(&encoder, channels, adts, error))
            return false;
    }
    // No more frames can be sent after this null one; the last drain runs until the encoder
    // reports EOF.
    avcodec_send_frame(encoder.codec.get(), nullptr);
    return drainAac(&encoder, channels, adts, error);
}

} // namespace media
