#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QObject>

#include <memory>

namespace media {

class AudioOutputBackend;
class SoundQueue;

// Plays one sound file held in memory (MP3 or AAC bytes): FFmpeg decodes it
// on a worker, the media engine's sound output plays it on the default
// device. Without a device the sound keeps its length by the wall clock, so
// it still ends when it would have. Main thread only.
class AudioPlayer : public QObject {
    Q_OBJECT

public:
    explicit AudioPlayer(QObject *parent = nullptr);
    ~AudioPlayer() override;

    // Stops what plays and starts the bytes. finished() follows once they
    // have played to their end; bytes that hold no sound emit failed() and
    // never finished().
    void play(const QByteArray &bytes);
    // Ends playback at once; neither signal follows.
    void stop();

    // From play() until the sound ends, fails or is stopped.
    bool isPlaying() const { return m_playing; }
    // Seconds of the sound that plays; 0 until it is decoded.
    double duration() const { return m_duration; }
    // Whether the sound reaches a device (false: it plays silently).
    bool isAudible() const;

signals:
    void finished();
    void failed(const fnd::Error &error);

private:
    void decoded(quint64 generation, bool ok, QByteArray pcm, fnd::Error error, int rate, int channels);
    void tick();
    void end();

    bool m_playing = false;
    double m_duration = 0;
    quint64 m_generation = 0;
    std::unique_ptr<AudioOutputBackend> m_output;
    std::unique_ptr<SoundQueue> m_queue;
    qint64 m_startedMs = 0;
    int m_timer = 0;

protected:
    void timerEvent(QTimerEvent *event) override;
};

} // namespace media
