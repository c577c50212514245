#pragma once

#include "foundation/Error.h"
#include "media/MoviePlayback.h"
#include "media/MoviePlayerOptions.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace media {

class AudioOutputBackend;
class FrameQueue;
class MovieClock;
class MovieReaderBackend;
class MovieView;
struct MovieInfo;

// Plays one movie (a local file or an http(s) address) into its view: the
// reading thread opens, demuxes, decodes and converts; frames are shown on
// the main thread, paced by the sound output's clock when there is one and by
// the wall clock otherwise. The reading and the sound are the media engine's
// module's (MediaModule), loaded with the first movie prepared. The player reports through the default
// notification centre on the main thread (names in MoviePlayback.h), always
// with the player as the object. Used from the main thread only.
class MoviePlayer : public QObject {
    Q_OBJECT
public:
    explicit MoviePlayer(const QUrl &url, const MoviePlayerOptions &options = {}, QObject *parent = nullptr);
    ~MoviePlayer() override;

    // Class-wide: whether FFmpeg's messages reach the log, and from which
    // level (MediaLog::Level; the video screens use 4, information).
    static void setLogReport(bool report);
    static void setLogLevel(int level);

    const QUrl &contentUrl() const { return m_url; }
    // Owned by the player until a superview takes it.
    MovieView *view();
    ScalingMode scalingMode() const { return m_scalingMode; }
    void setScalingMode(ScalingMode mode);
    bool shouldAutoplay() const { return m_shouldAutoplay; }
    void setShouldAutoplay(bool autoplay) { m_shouldAutoplay = autoplay; }
    bool pauseInBackground() const { return m_pauseInBackground; }
    void setPauseInBackground(bool pause);

    void prepareToPlay();
    // Before preparation: prepares, then plays. After the end: from the start.
    void play();
    void pause();
    // Back to the start, stopped; a movie not yet at its end finishes with
    // FinishReason::UserExited.
    void stop();
    // Ends the reading thread and lets go of the movie; the player cannot
    // play again. As stop() for the finish notification. Twice is harmless.
    void shutdown();

    bool isPlaying() const { return m_state == PlaybackState::Playing; }
    bool isPreparedToPlay() const { return m_prepared; }
    // Seconds; setting it seeks (clamped to the movie's length).
    double currentPlaybackTime() const;
    void setCurrentPlaybackTime(double seconds);
    // 0 for a live stream, which has no length.
    double duration() const;
    // An endless HLS window: seeking does nothing; when no new segment comes
    // for two target durations the load stalls (LoadStateStalled) until
    // frames come again; its end (the playlist gone, a read error) finishes
    // with FinishReason::Error.
    bool isLive() const;
    PlaybackState playbackState() const { return m_state; }
    LoadState loadState() const { return m_loadState; }
    // The volume the sound output plays at: the process's audio-video
    // volume (AudioVolume), followed as it changes.
    double outputVolume() const { return m_outputVolume; }

private:
    void applyAudioVideoVolume();
    void opened(const MovieInfo &info);
    void failed(const fnd::Error &error);
    void tick();
    bool bufferReady() const;
    bool firstPictureReady() const;
    bool liveSourceStalled() const;
    void becomePrepared();
    void showFirstFrameAfterSeek();
    void advance();
    double clockTime();
    void presentDueFrames(double now);
    bool starved(double now) const;
    void show(const QImage &picture);
    void stall();
    void seekTo(double seconds);
    void setPlaybackState(PlaybackState state);
    void setLoadState(LoadState state);
    void finish(FinishReason reason, const fnd::Error &error = {});
    void teardown();
    void post(const QString &name, const QVariantMap &userInfo = {});

    QUrl m_url;
    MoviePlayerOptions m_options;
    QPointer<MovieView> m_view;
    QImage m_picture;
    ScalingMode m_scalingMode = ScalingMode::AspectFit;
    bool m_shouldAutoplay = false;
    bool m_pauseInBackground = false;

    std::unique_ptr<FrameQueue> m_queue;
    std::unique_ptr<MovieReaderBackend> m_reader;
    std::unique_ptr<AudioOutputBackend> m_audio;
    double m_outputVolume = 1;
    std::unique_ptr<MovieClock> m_clock;
    std::unique_ptr<MovieInfo> m_info;
    QTimer m_tick;

    PlaybackState m_state = PlaybackState::Stopped;
    LoadState m_loadState = LoadStateUnknown;
    bool m_preparing = false;  // prepareToPlay has started the reader
    bool m_prepared = false;
    bool m_playWhenPrepared = false;
    bool m_hasPlayed = false;  // play() has run since the movie was prepared
    bool m_stalled = false;
    bool m_seeking = false;    // waiting for the first frame after a seek
    bool m_finished = false;   // the finish notification of this run was sent
    bool m_shutDown = false;
    bool m_atEnd = false;      // ended; play() starts over
    double m_seekTarget = 0;
    double m_shownEnd = 0;     // where the shown frame (or heard sound) ends
};

} // namespace media
