#pragma once

#include "media/AudioPlayer.h"

#include <QByteArray>
#include <QPointer>

#include <functional>

// The process-wide sound player of the application: one sound at a time,
// from bytes in memory, with a block for when it ends by itself.
class KXAudioManager {
public:
    using Finish = std::function<void()>;

    static KXAudioManager &sharedInstance();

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

private:
    KXAudioManager() = default;

    QPointer<media::AudioPlayer> m_player;
    Finish m_finish;
};
