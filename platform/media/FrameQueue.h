#pragma once

#include "media/MovieFrame.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace media {

// The bounded hand-over between the reading thread and the player on the
// main thread, and the seek requests going the other way. Every seek starts a
// new generation: what the reader decoded for an older one is dropped, so the
// player never shows a frame from before the seek.
class FrameQueue {
public:
    // Frames the reader may run ahead of the picture, and seconds of sound.
    static constexpr int MaxVideoFrames = 12;
    static constexpr double MaxAudioSeconds = 1.0;

    // The tracks the movie has, told once it is open.
    void setTracks(bool hasVideo, bool hasAudio);

    // Reader side. Both wait while the queue is full and return false once
    // the queue is aborted or the generation is no longer the current one.
    bool pushVideo(VideoFrame frame, quint64 generation);
    bool pushAudio(AudioChunk chunk, quint64 generation);
    // The input of this generation has been read to its end.
    void markEnd(quint64 generation);
    // Waits until there is a seek to make or the queue is aborted; returns the
    // seek and its generation, or nothing when aborted.
    std::optional<std::pair<double, quint64>> waitForSeek();
    // A pending seek, without waiting.
    std::optional<std::pair<double, quint64>> takeSeek();
    quint64 generation() const;
    // Wakes every wait for good (shutdown).
    void abort();
    bool isAborted() const;

    // Player side.
    void requestSeek(double seconds);
    std::optional<VideoFrame> peekVideo() const;
    std::optional<VideoFrame> popVideo();
    std::optional<AudioChunk> popAudio();
    // The chunk at the head, left in place.
    std::optional<AudioChunk> peekAudio() const;
    int videoCount() const;
    double audioSeconds() const;
    // The reader reached the end and everything it read has been taken.
    bool atEnd() const;
    bool endReached() const;

private:
    bool roomFor(bool video) const;
    bool waitForRoom(std::unique_lock<std::mutex> &lock, bool video, quint64 generation);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<VideoFrame> m_video;
    std::deque<AudioChunk> m_audio;
    double m_audioSeconds = 0;
    quint64 m_generation = 0;
    std::optional<double> m_seek;
    bool m_end = false;
    bool m_hasVideo = true;
    bool m_hasAudio = true;
    bool m_aborted = false;
};

} // namespace media
