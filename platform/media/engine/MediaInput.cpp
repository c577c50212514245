#include "media/engine/MediaInput.h"

#include "media/engine/FFmpegError.h"

#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

namespace media {

namespace {

// Only what a movie address may name: nothing that runs a program, reads a
// pipe or wraps another protocol around server-chosen data.
constexpr const char *kMediaInputProtocols = "file,http,https,tcp,tls,crypto";

// What a stored HLS playlist and its segments may be read as.
constexpr const char *kLocalPlaylistFormats = "hls,mpegts,mov,aac,ac3,mp3,webvtt";

bool mediaInputDecodable(const AVStream *stream)
{
    return stream && avcodec_find_decoder(stream->codecpar->codec_id) != nullptr;
}

} // namespace

MediaInput::MediaInput() = default;

MediaInput::~MediaInput()
{
    if (m_context)
        avformat_close_input(&m_context);
}

int MediaInput::interruptCallback(void *opaque)
{
    const auto *self = static_cast<const MediaInput *>(opaque);
    return self->m_interrupt && self->m_interrupt() ? 1 : 0;
}

bool MediaInput::open(const QString &url, const QMap<QString, qint64> &formatOptions, Interrupt interrupt,
                      fnd::Error *error)
{
    m_interrupt = std::move(interrupt);
    m_context = avformat_alloc_context();
    m_context->interrupt_callback.callback = &MediaInput::interruptCallback;
    m_context->interrupt_callback.opaque = this;
    AVDictionary *options = nullptr;
    for (auto it = formatOptions.cbegin(); it != formatOptions.cend(); ++it)
        av_dict_set_int(&options, it.key().toUtf8().constData(), it.value(), 0);
    av_dict_set(&options, "protocol_whitelist", kMediaInputProtocols, 0);
    // A playlist of our own on disk: its concat lines name server addresses
    // (checked before they were written) and its HLS segments may have no
    // extension. The protocol list above still bounds what they can reach.
    if (!url.startsWith(QLatin1String("http:")) && !url.startsWith(QLatin1String("https:"))) {
        av_dict_set(&options, "safe", "0", 0);
        av_dict_set(&options, "allowed_extensions", "ALL", 0);
        // Without an extension a segment fails libavformat's extension checks
        // and the playlist never opens; what its bytes may be read as is
        // bounded by the demuxer list instead (segments inherit it).
        if (url.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive)) {
            av_dict_set(&options, "allowed_segment_extensions", "ALL", 0);
            av_dict_set(&options, "extension_picky", "0", 0);
            av_dict_set(&options, "format_whitelist", kLocalPlaylistFormats, 0);
        }
    }
    // avformat_open_input frees the context itself when it fails.
    const int rc = avformat_open_input(&m_context, url.toUtf8().constData(), nullptr, &options);
    av_dict_free(&options);
    return finishOpen(rc, error);
}

bool MediaInput::open(AVIOContext *io, fnd::Error *error, const char *formats)
{
    m_context = avformat_alloc_context();
    if (formats)
        m_context->format_whitelist = av_strdup(formats);
    m_context->pb = io;
    m_context->flags |= AVFMT_FLAG_CUSTOM_IO;
    const int rc = avformat_open_input(&m_context, nullptr, nullptr, nullptr);
    return finishOpen(rc, error);
}

bool MediaInput::finishOpen(int rc, fnd::Error *error)
{
    if (rc < 0) {
        m_context = nullptr;
        *error = makeError(ErrorOpenFailed, QStringLiteral("cannot open the movie"), rc);
        return false;
    }
    if (const int info = avformat_find_stream_info(m_context, nullptr); info < 0) {
        *error = makeError(ErrorOpenFailed, QStringLiteral("cannot read the movie's streams"), info);
        return false;
    }
    const int video = av_find_best_stream(m_context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(m_context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    m_video = video >= 0 && mediaInputDecodable(m_context->streams[video]) ? video : -1;
    m_audio = audio >= 0 && mediaInputDecodable(m_context->streams[audio]) ? audio : -1;
    if (m_video < 0 && m_audio < 0) {
        *error = makeError(ErrorNoPlayableStream, QStringLiteral("the movie has no picture or sound to play"));
        return false;
    }
    return true;
}

MediaInput::Read MediaInput::read(AVPacket *packet, fnd::Error *error)
{
    const int rc = av_read_frame(m_context, packet);
    if (rc >= 0)
        return Read::Packet;
    if (rc == AVERROR_EOF)
        return Read::End;
    *error = makeError(ErrorReadFailed, QStringLiteral("the movie broke off"), rc);
    return Read::Failed;
}

bool MediaInput::seek(double seconds)
{
    const auto target = int64_t(seconds * AV_TIME_BASE);
    return avformat_seek_file(m_context, -1, INT64_MIN, target, target, 0) >= 0;
}

AVStream *MediaInput::videoStream() const
{
    return m_video >= 0 ? m_context->streams[m_video] : nullptr;
}

AVStream *MediaInput::audioStream() const
{
    return m_audio >= 0 ? m_context->streams[m_audio] : nullptr;
}

double MediaInput::duration() const
{
    if (!m_context || m_context->duration == AV_NOPTS_VALUE || m_context->duration <= 0)
        return 0;
    return double(m_context->duration) / AV_TIME_BASE;
}

bool MediaInput::isLive() const
{
    return m_context && m_context->iformat && std::strcmp(m_context->iformat->name, "hls") == 0 && duration() <= 0;
}

} // namespace media
