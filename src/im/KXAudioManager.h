#pragma once

#include "media/AudioPlayer.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace media {
class AudioRecorder;
class AudioSession;
} // namespace media

// The process-wide recorder and sound player of the application: one
// recording and one sound at a time. Recordings are AAC files in the
// documents folder, never deleted; sounds play from bytes in memory, with a
// block for when they end by themselves.
class KXAudioManager {
public:
    using Finish = std::function<void()>;
    using RecordDone = std::function<void(const QString &path, qint64 seconds)>;

    static KXAudioManager &sharedInstance();

    // Play and record, through the loudspeaker; what the session refuses is
    // left as it is.
    void activeAudioSession();
    // A new recorder for a new file (replacing the last one), metering on;
    // whether it could be prepared.
    bool initRecord();
    bool startRecord();
    bool isRecordind() const;
    // Stops the recording; the block gets its file and its time rounded to
    // the nearest second.
    void stopRecordWithBlock(const RecordDone &block);
    // The recording's time so far, to the nearest second.
    qint64 recordTime() const;
    // The recording's level now: -80 dB and below is 0, 0 dB and above is 1.
    double peakPowerMeter();

    // True while a sound plays (or is being made ready to play).
    bool isPlay() const;
    // Stops and drops the current sound, keeps the block and plays the data.
    // The block runs when the sound ends by itself; data that cannot be
    // played logs "Error creating player: <reason>", plays nothing and never
    // runs the block.
    void playWithData(const QByteArray &data, Finish finish);
    // Stops and drops the current sound, if any; the kept block does not run.
    void stopPlay();

    // The player of the sound that plays now; null when none.
    media::AudioPlayer *player() const { return m_player; }

    float mDb = -80;
    media::AudioSession *session = nullptr;
    std::unique_ptr<media::AudioRecorder> recorder;
    QString recordUrlKey;

private:
    KXAudioManager();
    ~KXAudioManager();

    QPointer<media::AudioPlayer> m_player;
    Finish m_finish;
};
