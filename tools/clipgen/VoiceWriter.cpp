#include "VoiceWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <memory>

namespace {

constexpr double kVoiceHertz = 440;
constexpr int kVoiceBitRate = 64000;

struct VoiceCodecFree {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct VoiceFrameFree {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct VoicePacketFree {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct VoiceMuxerFree {
    void operator()(AVFormatContext *f) const
    {
        if (f->pb)
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};

std::string voiceAvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct VoiceEncoder {
    std::unique_ptr<AVCodecContext, VoiceCodecFree> codec;
    std::unique_ptr<AVFrame, VoiceFrameFree> frame;
    AVStream *stream = nullptr;
};

bool voiceOpen(AVFormatContext *muxer, VoiceEncoder *encoder, std::string *error)
{
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        *error = "libavcodec has no AAC encoder";
        return false;
    }
    encoder->codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext *c = encoder->codec.get();
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = VoiceWriter::SampleRate;
    c->bit_rate = kVoiceBitRate;
    av_channel_layout_default(&c->ch_layout, 1);
    c->time_base = AVRational{1, VoiceWriter::SampleRate};
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (const int rc = avcodec_open2(c, codec, nullptr); rc < 0) {
        *error = "cannot open the AAC encoder: " + voiceAvError(rc);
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
        *error = "cannot add a stream to the ADTS muxer";
        return false;
    }
    encoder->stream->time_base = c->time_base;
    return true;
}

bool voiceEncode(AVFormatContext *muxer, VoiceEncoder *encoder, AVFrame *frame, std::string *error)
{
    if (const int rc = avcodec_send_frame(encoder->codec.get(), frame); rc < 0) {
        *error = "the encoder refused a frame: " + voiceAvError(rc);
        return false;
    }
    std::unique_ptr<AVPacket, VoicePacketFree> packet(av_packet_alloc());
    for (;;) {
        const int rc = avcodec_receive_packet(encoder->codec.get(), packet.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0) {
            *error = "the encoder failed: " + voiceAvError(rc);
            return false;
        }
        av_packet_rescale_ts(packet.get(), encoder->codec->time_base, encoder->stream->time_base);
        packet->stream_index = encoder->stream->index;
        if (const int wrc = av_interleaved_write_frame(muxer, packet.get()); wrc < 0) {
            *error = "the muxer failed: " + voiceAvError(wrc);
            return false;
        }
    }
}

// The burst's peak amplitude at a sample, 0 in the gaps and after the end.
double voiceAmplitude(int64_t sample)
{
    const double t = double(sample) / VoiceWriter::SampleRate;
    const int burst = int(t / VoiceWriter::BurstSeconds);
    if (burst >= VoiceWriter::Bursts || t - burst * VoiceWriter::BurstSeconds >= VoiceWriter::ToneSeconds)
        return 0;
    return std::pow(10.0, (VoiceWriter::FirstPeakDb + VoiceWriter::PeakStepDb * burst) / 20.0);
}

void voicePaint(AVFrame *frame, int64_t firstSample)
{
    av_frame_make_writable(frame);
    auto *samples = reinterpret_cast<float *>(frame->data[0]);
    for (int i = 0; i < frame->nb_samples; ++i) {
        const int64_t at = firstSample + i;
        const double t = double(at) / VoiceWriter::SampleRate;
        samples[i] = float(voiceAmplitude(at) * std::sin(2 * M_PI * kVoiceHertz * t));
    }
    frame->pts = firstSample;
}

} // namespace

bool VoiceWriter::write(const std::string &path, std::string *error)
{
    AVFormatContext *raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "adts", path.c_str()) < 0 || !raw) {
        *error = "libavformat has no ADTS muxer";
        return false;
    }
    std::unique_ptr<AVFormatContext, VoiceMuxerFree> muxer(raw);
    muxer->flags |= AVFMT_FLAG_BITEXACT;
    VoiceEncoder encoder;
    if (!voiceOpen(muxer.get(), &encoder, error))
        return false;
    if (const int rc = avio_open(&muxer->pb, path.c_str(), AVIO_FLAG_WRITE); rc < 0) {
        *error = "cannot write " + path + ": " + voiceAvError(rc);
        return false;
    }
    if (const int rc = avformat_write_header(muxer.get(), nullptr); rc < 0) {
        *error = "cannot start the ADTS file: " + voiceAvError(rc);
        return false;
    }
    const int64_t total = int64_t(std::llround(Bursts * BurstSeconds * SampleRate));
    for (int64_t next = 0; next < total; next += encoder.frame->nb_samples) {
        voicePaint(encoder.frame.get(), next);
        if (!voiceEncode(muxer.get(), &encoder, encoder.frame.get(), error))
            return false;
    }
    if (!voiceEncode(muxer.get(), &encoder, nullptr, error))
        return false;
    if (const int trc = av_write_trailer(muxer.get()); trc < 0) {
        *error = "cannot finish the ADTS file: " + voiceAvError(trc);
        return false;
    }
    return true;
}
