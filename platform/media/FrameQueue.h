#pragma once

#include "media/MovieFrameSink.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace media {

// The bounded hand-over between the reading thread and the player on the
// main thread, and the seek requests going the other way. Every seek starts a
// new generation: what the reader decoded for an older one is dropped, so the
// player never shows a frame from before the seek.
class FrameQueue : public MovieFrameSink {
public:
    // Frames the reader may run ahead of the picture, and seconds of sound.
    static constexpr int MaxVideoFrames = 12;
    static constexpr double MaxAudioSeconds = 1.0;

    // Reader side (MovieFrameSink).
    void setTracks(bool hasVideo, bool hasAudio) override;
    bool pushVideo(VideoFrame frame, quint64 generation) override;
    bool pushAudio(AudioChunk chunk, quint64 generation) override;
    void markEnd(quint64 generation) override;
    std::optional<std::pair<double, quint64>> waitForSeek() override;
    std::optional<std::pair<double, quint64>> takeSeek() override;
    quint64 generation() const override;
    void abort() override;
    void setInputStalled(bool stalled) override { m_inputStalled = stalled; }
    bool inputStalled() const { return m_inputStalled; }
    bool isAborted() const;

    // Player side.
    // Runs `wake` on the reading thread, outside the lock, after every push
    // that leaves at most `frames` pictures queued, so that the player learns
    // of its first pictures at once instead of looking for them; an empty
    // function removes it. Set it before the reader starts.
    void setVideoFilledWatch(int frames, std::function<void()> wake);
    void requestSeek(double seconds);
    std::optional<VideoFrame> peekVideo() const;
    std::optional<VideoFrame> popVideo();
    std::optional<AudioChunk> popAudio() override;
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
    std::atomic<bool> m_inputStalled{false};
    int m_watchFrames = 0;
    std::function<void()> m_wake;
};

} // namespace media
