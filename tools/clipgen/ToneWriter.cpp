#include "ToneWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <memory>

namespace {

constexpr double kToneLevel = 0.3;

struct ToneCodecFree {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct ToneFrameFree {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct TonePacketFree {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct ToneMuxerFree {
    void operator()(AVFormatContext *f) const
    {
        if (f->pb)
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};

std::string toneAvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct ToneEncoder {
    std::unique_ptr<AVCodecContext, ToneCodecFree> codec;
    std::unique_ptr<AVFrame, ToneFrameFree> frame;
    AVStream *stream = nullptr;
};

bool toneOpen(AVFormatContext *muxer, const ToneWriter::Tone &tone, ToneEncoder *encoder, std::string *error)
{
    const AVCodec *codec = avcodec_find_encoder_by_name("libmp3lame");
    if (!codec) {
        *error = "libavcodec has no libmp3lame encoder";
        return false;
    }
    encoder->codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext *c = encoder->codec.get();
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = ToneWriter::SampleRate;
    c->bit_rate = tone.bitRate;
    av_channel_layout_default(&c->ch_layout, 2);
    c->time_base = AVRational{1, ToneWriter::SampleRate};
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (const int rc = avcodec_open2(c, codec, nullptr); rc < 0) {
        *error = "cannot open the MP3 encoder: " + toneAvError(rc);
        return false;
    }
    encoder->frame.reset(av_frame_alloc());
    AVFrame *frame = encoder->frame.get();
    frame->format = c->sample_fmt;
    frame->sample_rate = c->sample_rate;
    frame->nb_samples = c->frame_size;
    av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
    if (av_frame_get_buffer(frame, 0) < 0) {
        *error = "out of memory for an audio frame";
        return false;
    }
    encoder->stream = avformat_new_stream(muxer, nullptr);
    if (!encoder->stream || avcodec_parameters_from_context(encoder->stream->codecpar, c) < 0) {
        *error = "cannot add a stream to the MP3 muxer";
        return false;
    }
    encoder->stream->time_base = c->time_base;
    return true;
}

bool toneEncode(AVFormatContext *muxer, ToneEncoder *encoder, AVFrame *frame, std::string *error)
{
    if (const int rc = avcodec_send_frame(encoder->codec.get(), frame); rc < 0) {
        *error = "the encoder refused a frame: " + toneAvError(rc);
        return false;
    }
    std::unique_ptr<AVPacket, TonePacketFree> packet(av_packet_alloc());
    for (;;) {
        const int rc = avcodec_receive_packet(encoder->codec.get(), packet.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0) {
            *error = "the encoder failed: " + toneAvError(rc);
            return false;
        }
        av_packet_rescale_ts(packet.get(), encoder->codec->time_base, encoder->stream->time_base);
        packet->stream_index = encoder->stream->index;
        if (const int wrc = av_interleaved_write_frame(muxer, packet.get()); wrc < 0) {
            *error = "the muxer failed: " + toneAvError(wrc);
            return false;
        }
    }
}

void tonePaint(AVFrame *frame, int64_t firstSample, double hertz)
{
    av_frame_make_writable(frame);
    for (int ch = 0; ch < frame->ch_layout.nb_channels; ++ch) {
        auto *samples = reinterpret_cast<float *>(frame->data[ch]);
        for (int i = 0; i < frame->nb_samples; ++i) {
            const double t = double(firstSample + i) / ToneWriter::SampleRate;
            samples[i] = float(kToneLevel * std::sin(2 * M_PI * hertz * t));
        }
    }
    frame->pts = firstSample;
}

} // namespace

bool ToneWriter::write(const std::string &path, const Tone &tone, std::string *error)
{
    AVFormatContext *raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "mp3", path.c_str()) < 0 || !raw) {
        *error = "libavformat has no MP3 muxer";
        return false;
    }
    std::unique_ptr<AVFormatContext, ToneMuxerFree> muxer(raw);
    muxer->flags |= AVFMT_FLAG_BITEXACT;
    ToneEncoder encoder;
    if (!toneOpen(muxer.get(), tone, &encoder, error))
        return false;
    if (const int rc = avio_open(&muxer->pb, path.c_str(), AVIO_FLAG_WRITE); rc < 0) {
        *error = "cannot write " + path + ": " + toneAvError(rc);
        return false;
    }
    if (const int rc = avformat_write_header(muxer.get(), nullptr); rc < 0) {
        *error = "cannot start the MP3 file: " + toneAvError(rc);
        return false;
    }
    const int64_t total = int64_t(std::llround(tone.seconds * SampleRate));
    for (int64_t next = 0; next < total; next += encoder.frame->nb_samples) {
        tonePaint(encoder.frame.get(), next, tone.hertz);
        if (!toneEncode(muxer.get(), &encoder, encoder.frame.get(), error))
            return false;
    }
    if (!toneEncode(muxer.get(), &encoder, nullptr, error))
        return false;
    if (const int trc = av_write_trailer(muxer.get()); trc < 0) {
        *error = "cannot finish the MP3 file: " + toneAvError(trc);
        return false;
    }
    return true;
}
