#include "media/MoviePlayer.h"

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "media/AudioVolume.h"
#include "media/FrameQueue.h"
#include "media/MediaBackend.h"
#include "media/MediaError.h"
#include "media/MediaLog.h"
#include "media/MediaModule.h"
#include "media/MovieClock.h"
#include "media/MovieView.h"
#include "ui/controllers/Application.h"

#include <algorithm>
#include <thread>

namespace media {

namespace {

// How often the main thread looks for due frames: well under a frame at the
// rates the video screens play.
constexpr int kPlayerTickMs = 10;
// Until a movie of sound alone is prepared the main thread looks far more
// often: its start buffer wakes nobody. A picture wakes the main thread
// itself, and before the opening there is nothing to look at: a tick then
// would only take the processor from the reader and the server.
constexpr int kPlayerPrepareTickMs = 1;
// What must be buffered before the clock starts or resumes after a stall,
// unless the input has ended. The movie is prepared, and shows its first
// picture, as soon as that picture is decoded: the rest of the start buffer
// follows within a few frames' decoding time, not a frame's playing time.
constexpr int kPlayerPrerollFrames = 4;
constexpr double kPlayerPrerollSeconds = 0.2;

QString playerAddress(const QUrl &url)
{
    // libavformat reads a plain path; the prefix keeps a colon in a file name
    // from being taken for a protocol.
    if (url.isLocalFile())
        return QStringLiteral("file:") + url.toLocalFile();
    return url.toString(QUrl::FullyEncoded);
}

// From the reading thread: hands the main thread a picture it waits for, and
// gives up the processor so that it runs now (the news of the opening,
// queued before, with it). On a busy machine it would otherwise wait for the
// end of the reader's time slice, several milliseconds in which the reader
// only decodes ahead.
void playerHandToMain(fnd::Dispatch::Task task, const QObject *context)
{
    fnd::Dispatch::main(std::move(task), context);
    std::this_thread::yield();
}

fnd::Error engineUnavailableError()
{
    return fnd::Error(ErrorDomain, ErrorEngineUnavailable,
                      QStringLiteral("the media engine is unavailable: ") + MediaModule::loadError());
}

} // namespace

MoviePlayer::MoviePlayer(const QUrl &url, const MoviePlayerOptions &options, QObject *parent)
    : QObject(parent), m_url(url), m_options(options), m_queue(std::make_unique<FrameQueue>()),
      m_clock(std::make_unique<MovieClock>())
{
    m_tick.setInterval(kPlayerTickMs);
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &MoviePlayer::tick);
}

MoviePlayer::~MoviePlayer()
{
    teardown();
}

void MoviePlayer::setLogReport(bool report)
{
    MediaLog::setReport(report);
}

void MoviePlayer::setLogLevel(int level)
{
    MediaLog::setLevel(level);
}

MovieView *MoviePlayer::view()
{
    if (!m_view) {
        m_view = new MovieView;
        m_view->setOwner(this);
        m_view->setScalingMode(m_scalingMode);
        m_view->setImage(m_picture);
    }
    return m_view;
}

void MoviePlayer::setScalingMode(ScalingMode mode)
{
    m_scalingMode = mode;
    if (m_view)
        m_view->setScalingMode(mode);
}

void MoviePlayer::setPauseInBackground(bool pause)
{
    m_pauseInBackground = pause;
    auto &center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(this, ui::Application::DidEnterBackgroundNotification);
    if (pause)
        center.addObserver(this, ui::Application::DidEnterBackgroundNotification, QVariant(),
                           fnd::Dispatch::mainQueue(), [this](const fnd::Notification &) { this->pause(); });
}

// --- Commands ---------------------------------------------------------------------

void MoviePlayer::prepareToPlay()
{
    if (m_shutDown || m_preparing)
        return;
    m_preparing = true;
    m_finished = false;
    MediaBackend *engine = MediaModule::backend();
    if (!engine) {
        // Reported on a later turn, as a movie that cannot be opened is.
        fnd::Dispatch::main([this] {
            teardown();
            finish(FinishReason::Error, engineUnavailableError());
        }, this);
        return;
    }
    m_audio = engine->createAudioOutput();
    applyAudioVideoVolume();
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(AudioVolume::kAudioVolumeDidChangeNotification), QVariant(), nullptr,
        [this](const fnd::Notification &) { applyAudioVideoVolume(); });
    MovieReaderBackend::Callbacks callbacks;
    // Bounced to the main thread; dropped once the player is gone.
    callbacks.opened = [this](const MovieInfo &info) { fnd::Dispatch::main([this, info] { opened(info); }, this); };
    callbacks.failed = [this](const fnd::Error &error) {
        fnd::Dispatch::main([this, error] { failed(error); }, this);
    };
    m_reader = engine->createReader(
        MovieReaderBackend::Source{playerAddress(m_url), m_options.formatOptions(), m_audio->rate(), m_audio->channels()},
        *m_queue, std::move(callbacks));
    // The first picture and the preroll's last wake the main thread; the
    // tick is only the fallback (sound alone, an input that ends early).
    m_queue->setVideoFilledWatch(kPlayerPrerollFrames, [this] { playerHandToMain([this] { tick(); }, this); });
    m_reader->start();
}

void MoviePlayer::applyAudioVideoVolume()
{
    float volume = 0;
    if (!AudioVolume::volume(AudioVolume::Category::AudioVideo, &volume))
        return;
    m_outputVolume = volume;
    if (m_audio)
        m_audio->setVolume(volume);
}

void MoviePlayer::play()
{
    if (m_shutDown)
        return;
    if (!m_prepared) {
        m_playWhenPrepared = true;
        prepareToPlay();
        return;
    }
    if (m_state == PlaybackState::Playing)
        return;
    if (m_atEnd)
        seekTo(0);
    m_finished = false;
    // The first start after the first picture may come before the start
    // buffer is in: the clock waits for it as after a stall, but the load
    // state stays playable, since nothing has run dry.
    if (!m_stalled && !m_hasPlayed && !bufferReady())
        m_stalled = true;
    m_hasPlayed = true;
    if (!m_stalled) {
        m_clock->start();
        m_audio->resume();
    }
    setPlaybackState(PlaybackState::Playing);
}

void MoviePlayer::pause()
{
    if (m_shutDown)
        return;
    m_playWhenPrepared = false;
    if (m_state != PlaybackState::Playing)
        return;
    m_clock->pause();
    m_audio->suspend();
    setPlaybackState(PlaybackState::Paused);
}

void MoviePlayer::stop()
{
    if (m_shutDown)
        return;
    const bool running = m_preparing && !m_finished;
    m_playWhenPrepared = false;
    m_clock->pause();
    if (m_preparing)
        seekTo(0);
    if (running)
        finish(FinishReason::UserExited);
    else
        setPlaybackState(PlaybackState::Stopped);
}

void MoviePlayer::shutdown()
{
    if (m_shutDown)
        return;
    const bool running = m_preparing && !m_finished;
    m_playWhenPrepared = false;
    teardown();
    m_shutDown = true;
    if (running)
        finish(FinishReason::UserExited);
    else
        setPlaybackState(PlaybackState::Stopped);
}

double MoviePlayer::currentPlaybackTime() const
{
    if (m_seeking)
        return m_seekTarget;
    const double length = duration();
    const double time = std::max(0.0, m_clock->time());
    return length > 0 ? std::min(time, length) : time;
}

void MoviePlayer::setCurrentPlaybackTime(double seconds)
{
    // A live window has no position to go to.
    if (m_shutDown || isLive())
        return;
    const double length = duration();
    seconds = std::max(0.0, seconds);
    seekTo(length > 0 ? std::min(seconds, length) : seconds);
}

double MoviePlayer::duration() const
{
    return m_info ? m_info->duration : 0;
}

// --- What the reading thread reports ----------------------------------------------

void MoviePlayer::opened(const MovieInfo &info)
{
    if (m_shutDown || !m_reader)
        return;
    m_info = std::make_unique<MovieInfo>(info);
    m_tick.setInterval(info.hasVideo ? kPlayerTickMs : kPlayerPrepareTickMs);
    m_tick.start();
    // The pictures may have come before the news of the opening.
    tick();
}

void MoviePlayer::failed(const fnd::Error &error)
{
    if (m_shutDown || !m_reader)
        return;
    teardown();
    finish(FinishReason::Error, error);
}

// --- Pacing on the main thread ----------------------------------------------------

void MoviePlayer::tick()
{
    if (!m_info)
        return;
    if (!m_prepared) {
        if (!firstPictureReady())
            return;
        m_tick.setInterval(kPlayerTickMs);
        becomePrepared();
    }
    if (m_seeking) {
        showFirstFrameAfterSeek();
        if (m_seeking)
            return;
    }
    if (m_state == PlaybackState::Playing)
        advance();
}

bool MoviePlayer::isLive() const
{
    return m_info && m_info->live;
}

bool MoviePlayer::liveSourceStalled() const
{
    return isLive() && m_queue->inputStalled();
}

bool MoviePlayer::bufferReady() const
{
    if (m_queue->endReached())
        return true;
    return m_info->hasVideo ? m_queue->videoCount() >= kPlayerPrerollFrames
                            : m_queue->audioSeconds() >= kPlayerPrerollSeconds;
}

bool MoviePlayer::firstPictureReady() const
{
    if (!m_info->hasVideo)
        return bufferReady();
    return m_queue->endReached() || m_queue->videoCount() > 0;
}

void MoviePlayer::becomePrepared()
{
    m_prepared = true;
    if (!m_seeking) {
        if (const auto first = m_queue->peekVideo())
            show(first->image);
    }
    post(IsPreparedToPlayDidChangeNotification);
    setLoadState(LoadStatePlayable | LoadStatePlaythroughOK);
    if (m_playWhenPrepared || (m_shouldAutoplay && !m_finished)) {
        m_playWhenPrepared = false;
        play();
    }
}

void MoviePlayer::showFirstFrameAfterSeek()
{
    if (m_info->hasVideo) {
        const auto frame = m_queue->popVideo();
        if (!frame && !m_queue->endReached())
            return;
        if (frame) {
            show(frame->image);
            m_shownEnd = frame->time + frame->duration;
        }
    } else if (m_queue->audioSeconds() <= 0 && !m_queue->endReached()) {
        return;
    }
    m_seeking = false;
    m_clock->setTime(m_seekTarget);
}

void MoviePlayer::advance()
{
    if (m_stalled) {
        // Also while the start buffer fills: a live source that stops then
        // has stalled like any other.
        if (liveSourceStalled()) {
            stall();
            return;
        }
        if (!bufferReady())
            return;
        m_stalled = false;
        m_clock->start();
        m_audio->resume();
        setLoadState(LoadStatePlayable | LoadStatePlaythroughOK);
    }
    const double now = clockTime();
    presentDueFrames(now);
    if (liveSourceStalled()) {
        stall();
        return;
    }
    if (!starved(now))
        return;
    if (m_queue->endReached()) {
        m_atEnd = true;
        finish(FinishReason::Ended);
        return;
    }
    stall();
}

double MoviePlayer::clockTime()
{
    if (m_audio->available() && m_info->hasAudio) {
        m_audio->feed(*m_queue);
        const bool soundOver = m_queue->endReached() && m_queue->audioSeconds() <= 0 && m_audio->drained();
        // The picture follows what is heard; past the sound's end the wall
        // clock carries on from there.
        if (m_audio->hasWritten() && !soundOver && !m_audio->failed())
            m_clock->setTime(m_audio->clock());
        return m_clock->time();
    }
    // No sound output: sound that is due is dropped, so the reader, which
    // waits while the queue is full, keeps going.
    const double now = m_clock->time();
    while (const auto chunk = m_queue->peekAudio()) {
        if (chunk->time + chunk->duration > now)
            break;
        m_queue->popAudio();
        m_shownEnd = m_info->hasVideo ? m_shownEnd : chunk->time + chunk->duration;
    }
    return now;
}

void MoviePlayer::presentDueFrames(double now)
{
    std::optional<VideoFrame> due;
    while (const auto next = m_queue->peekVideo()) {
        if (next->time > now)
            break;
        due = m_queue->popVideo();
    }
    if (!due)
        return;
    show(due->image);
    m_shownEnd = due->time + due->duration;
}

bool MoviePlayer::starved(double now) const
{
    const bool soundPaced = m_audio->available() && m_info->hasAudio;
    if (soundPaced && m_audio->hasWritten() && !m_queue->endReached() && m_queue->audioSeconds() <= 0
        && m_audio->drained())
        return true;
    if (m_info->hasVideo)
        return m_queue->videoCount() == 0 && now >= m_shownEnd;
    return m_queue->audioSeconds() <= 0 && m_audio->drained() && now >= m_shownEnd;
}

void MoviePlayer::show(const QImage &picture)
{
    // Kept, so a view asked for later starts with the picture of the moment.
    m_picture = picture;
    if (m_view)
        m_view->setImage(picture);
}

void MoviePlayer::stall()
{
    m_stalled = true;
    m_clock->pause();
    m_audio->suspend();
    setLoadState(LoadStateStalled);
}

void MoviePlayer::seekTo(double seconds)
{
    m_seekTarget = seconds;
    m_clock->setTime(seconds);
    m_shownEnd = seconds;
    m_atEnd = false;
    m_seeking = true;
    m_queue->requestSeek(seconds);
    if (m_audio)
        m_audio->reset();
}

// --- State and notifications ------------------------------------------------------

void MoviePlayer::setPlaybackState(PlaybackState state)
{
    if (state == m_state)
        return;
    m_state = state;
    post(PlaybackStateDidChangeNotification);
}

void MoviePlayer::setLoadState(LoadState state)
{
    if (state == m_loadState)
        return;
    m_loadState = state;
    post(LoadStateDidChangeNotification);
}

void MoviePlayer::finish(FinishReason reason, const fnd::Error &error)
{
    if (m_finished)
        return;
    m_finished = true;
    m_playWhenPrepared = false;
    m_clock->pause();
    if (m_audio)
        m_audio->suspend();
    QVariantMap info{{PlatformFinishReasonKey, int(reason)}, {FinishReasonKey, int(reason)}};
    if (reason == FinishReason::Error)
        info.insert(FinishErrorKey, QVariant::fromValue(error));
    setPlaybackState(PlaybackState::Stopped);
    post(PlaybackDidFinishNotification, info);
}

void MoviePlayer::teardown()
{
    m_tick.stop();
    if (m_reader) {
        m_reader->stop();
        m_reader.reset();
    }
    m_audio.reset();
    m_info.reset();
    m_preparing = false;
    m_prepared = false;
    m_hasPlayed = false;
    m_stalled = false;
    m_seeking = false;
    // A later prepareToPlay starts a fresh reader on a fresh queue.
    m_queue = std::make_unique<FrameQueue>();
}

void MoviePlayer::post(const QString &name, const QVariantMap &userInfo)
{
    fnd::NotificationCenter::defaultCenter().post(name, QVariant::fromValue(static_cast<QObject *>(this)), userInfo);
}

} // namespace media
