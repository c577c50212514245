#include "ClipWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr double kClipToneHz = 440.0;
constexpr double kClipToneLevel = 0.3;

struct ClipCodecFree {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct ClipFrameFree {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct ClipPacketFree {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct ClipMuxerFree {
    void operator()(AVFormatContext *f) const
    {
        if (f->pb)
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
using ClipCodec = std::unique_ptr<AVCodecContext, ClipCodecFree>;
using ClipFrame = std::unique_ptr<AVFrame, ClipFrameFree>;

std::string clipAvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// One encoder feeding one stream of the muxer.
struct ClipTrack {
    ClipCodec codec;
    AVStream *stream = nullptr;
    ClipFrame frame;
    int64_t next = 0; // in the codec's time base
};

// How the pictures change over a clip: the band's ramp over FrameCount
// frames, or (live) a step a second through a cycle of LiveCycleFrames.
struct ClipLook {
    int gop = 12;
    bool live = false;
};

bool clipOpenVideo(AVFormatContext *muxer, ClipTrack *track, const ClipLook &look, std::string *error)
{
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) {
        *error = "libavcodec has no MPEG-4 encoder";
        return false;
    }
    track->codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext *c = track->codec.get();
    c->width = ClipWriter::Width;
    c->height = ClipWriter::Height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, ClipWriter::FramesPerSecond};
    c->framerate = AVRational{ClipWriter::FramesPerSecond, 1};
    // Key frames twice a second, so a seek between them must decode forward.
    c->gop_size = look.gop;
    c->max_b_frames = 0;
    // A fixed fine quantiser keeps the flat colours within a few levels.
    c->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    c->global_quality = FF_QP2LAMBDA * 2;
    // MPEG-TS segments carry the stream's header in the stream itself: a
    // segment player starts from any of them.
    if ((muxer->oformat->flags & AVFMT_GLOBALHEADER) && std::strcmp(muxer->oformat->name, "hls") != 0)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int rc = avcodec_open2(c, codec, nullptr); rc < 0) {
        *error = "cannot open the MPEG-4 encoder: " + clipAvError(rc);
        return false;
    }
    track->frame.reset(av_frame_alloc());
    track->frame->format = c->pix_fmt;
    track->frame->width = c->width;
    track->frame->height = c->height;
    if (av_frame_get_buffer(track->frame.get(), 0) < 0) {
        *error = "out of memory for a video frame";
        return false;
    }
    return true;
}

bool clipOpenAudio(AVFormatContext *muxer, ClipTrack *track, std::string *error)
{
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        *error = "libavcodec has no AAC encoder";
        return false;
    }
    track->codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext *c = track->codec.get();
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = ClipWriter::SampleRate;
    c->bit_rate = 96000;
    av_channel_layout_default(&c->ch_layout, 2);
    c->time_base = AVRational{1, ClipWriter::SampleRate};
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int rc = avcodec_open2(c, codec, nullptr); rc < 0) {
        *error = "cannot open the AAC encoder: " + clipAvError(rc);
        return false;
    }
    track->frame.reset(av_frame_alloc());
    track->frame->format = c->sample_fmt;
    track->frame->sample_rate = c->sample_rate;
    track->frame->nb_samples = c->frame_size;
    av_channel_layout_copy(&track->frame->ch_layout, &c->ch_layout);
    if (av_frame_get_buffer(track->frame.get(), 0) < 0) {
        *error = "out of memory for an audio frame";
        return false;
    }
    return true;
}

bool clipAddStream(AVFormatContext *muxer, ClipTrack *track, std::string *error)
{
    track->stream = avformat_new_stream(muxer, nullptr);
    if (!track->stream || avcodec_parameters_from_context(track->stream->codecpar, track->codec.get()) < 0) {
        *error = "cannot add a stream to the MP4 muxer";
        return false;
    }
    track->stream->time_base = track->codec->time_base;
    return true;
}

int clipBandGrey(int index, bool live)
{
    if (live)
        return ClipWriter::liveBandGrey(index);
    // A longer clip repeats the band's ramp every FrameCount frames.
    return 40 + 4 * (index % ClipWriter::FrameCount);
}

void clipPaintVideo(AVFrame *frame, int index, bool live)
{
    av_frame_make_writable(frame);
    // BT.601 limited range, as the decoder's conversion assumes for this clip.
    struct Yuv {
        uint8_t y, u, v;
    };
    const auto fromRgb = [](int r, int g, int b) {
        return Yuv{uint8_t(16 + (66 * r + 129 * g + 25 * b + 128) / 256),
                   uint8_t(128 + (-38 * r - 74 * g + 112 * b + 128) / 256),
                   uint8_t(128 + (112 * r - 94 * g - 18 * b + 128) / 256)};
    };
    const int grey = clipBandGrey(index, live);
    const Yuv band = fromRgb(grey, grey, grey);
    const Yuv red = fromRgb(200, 30, 30);
    const Yuv blue = fromRgb(30, 30, 200);
    const auto colourAt = [&](int x, int y) {
        if (y < ClipWriter::BandHeight)
            return band;
        return x < ClipWriter::Width / 2 ? red : blue;
    };
    for (int y = 0; y < ClipWriter::Height; ++y) {
        for (int x = 0; x < ClipWriter::Width; ++x)
            frame->data[0][y * frame->linesize[0] + x] = colourAt(x, y).y;
    }
    for (int y = 0; y < ClipWriter::Height / 2; ++y) {
        for (int x = 0; x < ClipWriter::Width / 2; ++x) {
            const Yuv c = colourAt(2 * x, 2 * y);
            frame->data[1][y * frame->linesize[1] + x] = c.u;
            frame->data[2][y * frame->linesize[2] + x] = c.v;
        }
    }
    frame->pts = index;
}

void clipPaintAudio(AVFrame *frame, int64_t firstSample)
{
    av_frame_make_writable(frame);
    for (int ch = 0; ch < frame->ch_layout.nb_channels; ++ch) {
        auto *samples = reinterpret_cast<float *>(frame->data[ch]);
        for (int i = 0; i < frame->nb_samples; ++i) {
            const double t = double(firstSample + i) / ClipWriter::SampleRate;
            samples[i] = float(kClipToneLevel * std::sin(2 * M_PI * kClipToneHz * t));
        }
    }
    frame->pts = firstSample;
}

// Sends one frame (or, with null, the end) and muxes every packet that comes out.
bool clipEncode(AVFormatContext *muxer, ClipTrack *track, AVFrame *frame, std::string *error)
{
    if (const int rc = avcodec_send_frame(track->codec.get(), frame); rc < 0) {
        *error = "the encoder refused a frame: " + clipAvError(rc);
        return false;
    }
    std::unique_ptr<AVPacket, ClipPacketFree> packet(av_packet_alloc());
    for (;;) {
        const int rc = avcodec_receive_packet(track->codec.get(), packet.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0) {
            *error = "the encoder failed: " + clipAvError(rc);
            return false;
        }
        // Without a duration the muxer's edit list ends at the last frame's
        // start, and demuxers then drop that frame.
        if (packet->duration <= 0 && track->codec->codec_type == AVMEDIA_TYPE_VIDEO)
            packet->duration = 1;
        av_packet_rescale_ts(packet.get(), track->codec->time_base, track->stream->time_base);
        packet->stream_index = track->stream->index;
        if (const int wrc = av_interleaved_write_frame(muxer, packet.get()); wrc < 0) {
            *error = "the muxer failed: " + clipAvError(wrc);
            return false;
        }
    }
}

bool clipWriteTracks(AVFormatContext *muxer, ClipTrack *video, ClipTrack *audio, int frameCount, bool live,
                     std::string *error)
{
    const int64_t totalSamples = int64_t(ClipWriter::SampleRate) * frameCount
        / ClipWriter::FramesPerSecond;
    bool videoDone = false;
    bool audioDone = false;
    while (!videoDone || !audioDone) {
        // Whichever track is behind in time goes next, so the file interleaves.
        const bool videoNext = !videoDone
            && (audioDone
                || av_compare_ts(video->next, video->codec->time_base, audio->next, audio->codec->time_base) <= 0);
        if (videoNext) {
            clipPaintVideo(video->frame.get(), int(video->next), live);
            if (!clipEncode(muxer, video, video->frame.get(), error))
                return false;
            videoDone = ++video->next >= frameCount;
        } else {
            clipPaintAudio(audio->frame.get(), audio->next);
            if (!clipEncode(muxer, audio, audio->frame.get(), error))
                return false;
            audio->next += audio->frame->nb_samples;
            audioDone = audio->next >= totalSamples;
        }
    }
    return clipEncode(muxer, video, nullptr, error) && clipEncode(muxer, audio, nullptr, error);
}

} // namespace

namespace {

// Encodes the clip into the muxer named format at path, with that muxer's
// options.
bool clipMux(const char *format, const std::string &path, AVDictionary **options, int frameCount,
             std::string *error, const ClipLook &look = {})
{
    AVFormatContext *raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, format, path.c_str()) < 0 || !raw) {
        *error = std::string("libavformat has no muxer ") + format;
        return false;
    }
    std::unique_ptr<AVFormatContext, ClipMuxerFree> muxer(raw);
    muxer->flags |= AVFMT_FLAG_BITEXACT;
    ClipTrack video;
    ClipTrack audio;
    if (!clipOpenVideo(muxer.get(), &video, look, error) || !clipAddStream(muxer.get(), &video, error)
        || !clipOpenAudio(muxer.get(), &audio, error) || !clipAddStream(muxer.get(), &audio, error))
        return false;
    // A segmenting muxer opens its own files.
    if (!(muxer->oformat->flags & AVFMT_NOFILE)) {
        if (const int rc = avio_open(&muxer->pb, path.c_str(), AVIO_FLAG_WRITE); rc < 0) {
            *error = "cannot write " + path + ": " + clipAvError(rc);
            return false;
        }
    }
    const int rc = avformat_write_header(muxer.get(), options);
    if (rc < 0) {
        *error = "cannot start " + path + ": " + clipAvError(rc);
        return false;
    }
    if (!clipWriteTracks(muxer.get(), &video, &audio, frameCount, look.live, error))
        return false;
    if (const int trc = av_write_trailer(muxer.get()); trc < 0) {
        *error = "cannot finish " + path + ": " + clipAvError(trc);
        return false;
    }
    return true;
}

} // namespace

bool ClipWriter::write(const std::string &path, std::string *error, int frameCount)
{
    AVDictionary *options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    const bool written = clipMux("mp4", path, &options, frameCount, error);
    av_dict_free(&options);
    return written;
}

bool ClipWriter::writePlaylist(const std::string &folder, std::string *error)
{
    AVDictionary *options = nullptr;
    av_dict_set(&options, "hls_time", "1", 0);
    av_dict_set(&options, "hls_list_size", "0", 0);
    av_dict_set(&options, "hls_playlist_type", "vod", 0);
    av_dict_set(&options, "hls_segment_filename", (folder + "/part%d.ts").c_str(), 0);
    const bool written = clipMux("hls", folder + "/index.m3u8", &options, FrameCount, error);
    av_dict_free(&options);
    return written;
}

int ClipWriter::liveBandGrey(int frame)
{
    const int second = (frame % LiveCycleFrames) / FramesPerSecond;
    return 40 + LiveGreyStep * second;
}

bool ClipWriter::writeLiveSegments(const std::string &folder, std::string *error)
{
    // A key frame starts every second, so the segmenter cuts at exactly two.
    ClipLook look;
    look.gop = FramesPerSecond;
    look.live = true;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "hls_time", std::to_string(LiveSegmentSeconds).c_str(), 0);
    av_dict_set(&options, "hls_list_size", "0", 0);
    av_dict_set(&options, "hls_segment_filename", (folder + "/base%d.ts").c_str(), 0);
    const std::string list = folder + "/base.m3u8";
    const bool written = clipMux("hls", list, &options, LiveCycleFrames, error, look);
    av_dict_free(&options);
    // The server writes its own playlists; this one would only mislead.
    std::remove(list.c_str());
    return written;
}
