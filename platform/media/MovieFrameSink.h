#pragma once

#include "media/MovieFrame.h"

#include <QtGlobal>

#include <optional>
#include <utility>

namespace media {

// The frame queue as the media engine's module reaches it: its reading
// thread fills the queue and its sound output drains the sound. Virtual, so
// the module calls the player's own queue without linking its code.
class MovieFrameSink {
public:
    virtual ~MovieFrameSink() = default;

    // The tracks the movie has, told once it is open.
    virtual void setTracks(bool hasVideo, bool hasAudio) = 0;
    // Both wait while the queue is full and return false once the queue is
    // aborted or the generation is no longer the current one.
    virtual bool pushVideo(VideoFrame frame, quint64 generation) = 0;
    virtual bool pushAudio(AudioChunk chunk, quint64 generation) = 0;
    // The input of this generation has been read to its end.
    virtual void markEnd(quint64 generation) = 0;
    // Waits until there is a seek to make or the queue is aborted; returns the
    // seek and its generation, or nothing when aborted.
    virtual std::optional<std::pair<double, quint64>> waitForSeek() = 0;
    // A pending seek, without waiting.
    virtual std::optional<std::pair<double, quint64>> takeSeek() = 0;
    virtual quint64 generation() const = 0;
    // Wakes every wait for good (shutdown).
    virtual void abort() = 0;
    // The sound chunk at the head, taken off.
    virtual std::optional<AudioChunk> popAudio() = 0;
    // A live input that has brought nothing new for a while (its window no
    // longer moves), and once it brings packets again.
    virtual void setInputStalled(bool stalled) { (void)stalled; }
};

} // namespace media
