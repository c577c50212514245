#include "media/engine/MovieReader.h"

#include "media/engine/AudioDecoder.h"
#include "media/MovieFrameSink.h"
#include "media/engine/FFmpegError.h"
#include "media/engine/MediaInput.h"
#include "media/engine/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <pthread.h>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace media {

namespace {

// A movie whose packets stop this far before its stated length was cut off
// (an interrupted download, a truncated file), whatever the demuxer says.
constexpr double kReaderCutTolerance = 0.25;
// Frames are kept from a seek target on; the slack absorbs rounding of
// frame times that end exactly at the target.
constexpr double kReaderSeekSlack = 1e-6;
// A live window that brings no new segment for two target durations (of the
// usual two seconds) has stalled at its source.
constexpr std::chrono::milliseconds kReaderLiveStall{4000};
// Sound packets kept while the first picture is awaited (about a second and
// a half of AAC); past them the sound decoder opens all the same.
constexpr size_t kReaderHeldSoundPackets = 64;

struct ReaderPacketFree {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
using ReaderPacket = std::unique_ptr<AVPacket, ReaderPacketFree>;

// The decoders of one open movie and what they send into the queue.
class ReaderSession {
public:
    ReaderSession(MediaInput &input, MovieFrameSink &queue) : m_input(input), m_queue(queue) {}

    bool open(const MovieReader::Source &source, MovieInfo *info, fnd::Error *error)
    {
        fnd::Error ignored;
        if (AVStream *stream = m_input.videoStream()) {
            m_video = std::make_unique<VideoDecoder>();
            if (!m_video->open(stream, &ignored))
                m_video.reset();
        }
        m_audioRate = source.audioRate;
        m_audioChannels = source.audioChannels;
        if (const AVStream *stream = m_input.audioStream()) {
            // Setting up a sound decoder costs about as much as decoding the
            // first picture; with a picture to show, it waits until that is
            // queued, and the sound read meanwhile is kept for it.
            if (m_video && avcodec_find_decoder(stream->codecpar->codec_id))
                m_audioDeferred = true;
            else
                openAudio(&ignored);
        }
        if (!m_video && !m_audio) {
            *error = ignored.isNull() ? makeError(ErrorNoPlayableStream, QStringLiteral("no decoder for the movie"))
                                      : ignored;
            return false;
        }
        info->duration = m_input.duration();
        info->live = m_input.isLive();
        info->hasVideo = bool(m_video);
        info->hasAudio = bool(m_audio) || m_audioDeferred;
        if (m_video) {
            const AVCodecParameters *par = m_input.videoStream()->codecpar;
            info->videoSize = QSize(par->width, par->height);
            info->frameDuration = m_video->frameDuration();
        }
        m_duration = info->duration;
        m_queue.setTracks(info->hasVideo, info->hasAudio);
        return true;
    }

    bool openAudio(fnd::Error *error)
    {
        m_audio = std::make_unique<AudioDecoder>();
        if (m_audio->open(m_input.audioStream(), m_audioRate, m_audioChannels, error))
            return true;
        m_audio.reset();
        return false;
    }

    // Once the first picture is queued (or the wait is over): the sound
    // decoder opens and decodes what was kept, in order.
    void openDeferredAudio()
    {
        m_audioDeferred = false;
        fnd::Error ignored;
        if (!openAudio(&ignored)) {
            m_heldSound.clear();
            m_queue.setTracks(bool(m_video), false);
            return;
        }
        std::vector<ReaderPacket> held = std::move(m_heldSound);
        m_heldSound.clear();
        for (const ReaderPacket &packet : held)
            decodeAudio(packet.get());
    }

    void seek(double seconds, quint64 generation)
    {
        m_input.seek(seconds);
        m_heldSound.clear();
        if (m_video)
            m_video->flush();
        if (m_audio)
            m_audio->flush();
        m_generation = generation;
        m_keepFrom = seconds;
    }

    void setGeneration(quint64 generation) { m_generation = generation; }
    quint64 generation() const { return m_generation; }

    void feed(const AVPacket *packet)
    {
        const AVStream *stream = m_input.context()->streams[packet->stream_index];
        const bool isVideo = m_video && stream == m_input.videoStream();
        const bool isAudio = (m_audio || m_audioDeferred) && stream == m_input.audioStream();
        if (!isVideo && !isAudio)
            return;
        noteExtent(packet, stream);
        if (isVideo)
            m_video->decode(packet, [this](const AVFrame *frame) { takeVideo(frame); });
        else if (m_audioDeferred)
            holdAudio(packet);
        else
            decodeAudio(packet);
    }

    // Everything the decoders still hold, at the end of the input.
    void drain()
    {
        if (m_video) {
            m_video->decode(nullptr, [this](const AVFrame *frame) { takeVideo(frame); });
            m_video->flush();
        }
        if (m_audioDeferred)
            openDeferredAudio();
        if (m_audio) {
            m_audio->decode(nullptr, [this](QByteArray pcm, double time, double duration) {
                takeAudio(std::move(pcm), time, duration);
            });
            m_audio->flush();
        }
    }

    bool wasCut() const { return m_duration > 0 && m_extent < m_duration - kReaderCutTolerance; }

private:
    void decodeAudio(const AVPacket *packet)
    {
        m_audio->decode(packet, [this](QByteArray pcm, double time, double duration) {
            takeAudio(std::move(pcm), time, duration);
        });
    }

    void holdAudio(const AVPacket *packet)
    {
        if (ReaderPacket copy{av_packet_clone(packet)})
            m_heldSound.push_back(std::move(copy));
        if (m_heldSound.size() >= kReaderHeldSoundPackets)
            openDeferredAudio();
    }

    void noteExtent(const AVPacket *packet, const AVStream *stream)
    {
        if (packet->pts == AV_NOPTS_VALUE)
            return;
        const qint64 start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        const double end = double(packet->pts - start + std::max<qint64>(packet->duration, 0)) * av_q2d(stream->time_base);
        m_extent = std::max(m_extent, end);
    }

    void takeVideo(const AVFrame *frame)
    {
        const double time = m_video->timeOf(frame);
        const double duration = m_video->frameDuration();
        if (time + duration <= m_keepFrom + kReaderSeekSlack)
            return;
        QImage image = m_video->convert(frame);
        if (image.isNull())
            return;
        m_queue.pushVideo(VideoFrame{std::move(image), std::max(time, 0.0), duration}, m_generation);
        if (m_audioDeferred)
            openDeferredAudio();
    }

    void takeAudio(QByteArray pcm, double time, double duration)
    {
        if (time + duration <= m_keepFrom + kReaderSeekSlack)
            return;
        m_queue.pushAudio(AudioChunk{std::move(pcm), time, duration}, m_generation);
    }

    MediaInput &m_input;
    MovieFrameSink &m_queue;
    std::unique_ptr<VideoDecoder> m_video;
    std::unique_ptr<AudioDecoder> m_audio;
    // Until the first picture is queued: the sound decoder is not open yet
    // and the sound packets read are kept.
    bool m_audioDeferred = false;
    std::vector<ReaderPacket> m_heldSound;
    int m_audioRate = 0;
    int m_audioChannels = 0;
    quint64 m_generation = 0;
    double m_keepFrom = -std::numeric_limits<double>::infinity();
    double m_duration = 0;
    double m_extent = 0;
};

} // namespace

MovieReader::MovieReader(Source source, MovieFrameSink &queue, Callbacks callbacks)
    : m_source(std::move(source)), m_queue(queue), m_callbacks(std::move(callbacks))
{
}

MovieReader::~MovieReader()
{
    stop();
}

void MovieReader::start()
{
    if (!m_thread.joinable() && !m_stop)
        m_thread = std::thread([this] { run(); });
}

void MovieReader::stop()
{
    m_stop = true;
    m_queue.abort();
    if (m_thread.joinable())
        m_thread.join();
}

void MovieReader::run()
{
    pthread_setname_np(pthread_self(), ThreadName);
    MediaInput input;
    fnd::Error error;
    const auto interrupt = [this] {
        watchLiveRead();
        return m_stop.load();
    };
    if (!input.open(m_source.url, m_source.formatOptions, interrupt, &error)) {
        if (!m_stop)
            m_callbacks.failed(error);
        return;
    }
    ReaderSession session(input, m_queue);
    MovieInfo info;
    if (!session.open(m_source, &info, &error)) {
        m_callbacks.failed(error);
        return;
    }
    session.setGeneration(m_queue.generation());
    m_live = info.live;
    m_callbacks.opened(info);

    ReaderPacket packet(av_packet_alloc());
    while (!m_stop) {
        if (const auto seek = m_queue.takeSeek())
            session.seek(seek->first, seek->second);
        m_readSince = std::chrono::steady_clock::now();
        const MediaInput::Read read = input.read(packet.get(), &error);
        readReturned();
        if (read == MediaInput::Read::Packet) {
            session.feed(packet.get());
            av_packet_unref(packet.get());
            continue;
        }
        if (m_stop)
            return;
        if (read == MediaInput::Read::Failed) {
            m_callbacks.failed(error);
            return;
        }
        session.drain();
        if (m_live) {
            // A live window ends only when its playlist goes away.
            m_callbacks.failed(makeError(ErrorReadFailed, QStringLiteral("the live stream broke off")));
            return;
        }
        if (session.wasCut()) {
            m_callbacks.failed(makeError(ErrorReadFailed, QStringLiteral("the movie ends before its length")));
            return;
        }
        m_queue.markEnd(session.generation());
        const auto seek = m_queue.waitForSeek();
        if (!seek)
            return;
        session.seek(seek->first, seek->second);
    }
}

void MovieReader::watchLiveRead()
{
    if (!m_live || m_inputStalled || !m_readSince)
        return;
    if (std::chrono::steady_clock::now() - *m_readSince < kReaderLiveStall)
        return;
    m_inputStalled = true;
    m_queue.setInputStalled(true);
}

void MovieReader::readReturned()
{
    m_readSince.reset();
    if (!m_inputStalled)
        return;
    m_inputStalled = false;
    m_queue.setInputStalled(false);
}

} // namespace media
