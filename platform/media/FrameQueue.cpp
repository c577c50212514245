/*
 * Passes pictures and sound from a reading thread to a player, with one mutex over both queues and
 * one condition variable for every wait. Pushes block until roomFor() allows them, and pops, seeks
 * and aborts wake them to look again. A seek raises the generation, empties both queues and leaves
 * its target for the reader, so pushes that carry an older number fail. The reader collects the
 * target together with the new generation and uses that number from then on.
 */
#include "media/FrameQueue.h"

namespace media {

namespace {

// Past these the reader waits whatever the other kind holds, so a movie whose
// tracks drift apart cannot fill the memory with one of them.
constexpr int kFrameQueueVideoCeiling = 2 * FrameQueue::MaxVideoFrames;
constexpr double kFrameQueueAudioCeiling = 4 * FrameQueue::MaxAudioSeconds;

} // namespace

// The caller holds the lock. With 12 pictures and 0.3 seconds of sound another picture still fits,
// up to 24; with 12 pictures and 1.0 second both kinds wait. Without a sound track, pictures stop
// at 12.
bool FrameQueue::roomFor(bool video) const
{
    // A missing track counts as full, so it never lets the other one grow.
    const bool videoFull = !m_hasVideo || int(m_video.size()) >= MaxVideoFrames;
    const bool audioFull = !m_hasAudio || m_audioSeconds >= MaxAudioSeconds;
    // One track full while the other is short is ordinary interleaving: the
    // reader must get past it to feed the short one, or a clock that follows
    // that one would stop.
    if (video)
        return int(m_video.size()) < kFrameQueueVideoCeiling && (!videoFull || !audioFull);
    return m_audioSeconds < kFrameQueueAudioCeiling && (!audioFull || !videoFull);
}

void FrameQueue::setTracks(bool hasVideo, bool hasAudio)
{
    std::lock_guard lock(m_mutex);
    m_hasVideo = hasVideo;
    m_hasAudio = hasAudio;
}

bool FrameQueue::waitForRoom(std::unique_lock<std::mutex> &lock, bool video, quint64 generation)
{
    // Returns with the lock held again, whatever ended the wait. Abort and an outdated generation
    // take precedence over room, so a true result means the item may be queued.
    m_changed.wait(lock, [&] { return m_aborted || generation != m_generation || roomFor(video); });
    return !m_aborted && generation == m_generation;
}

bool FrameQueue::pushVideo(VideoFrame frame, quint64 generation)
{
    std::function<void()> wake;
    {
        std::unique_lock lock(m_mutex);
        if (!waitForRoom(lock, true, generation))
            return false;
        m_video.push_back(std::move(frame));
        // Copied under the lock but called after it is released: a callback that uses this queue
        // would otherwise deadlock on the mutex.
        if (m_wake && int(m_video.size()) <= m_watchFrames)
            wake = m_wake;
    }
    if (wake)
        wake();
    return true;
}

void FrameQueue::setVideoFilledWatch(int frames, std::function<void()> wake)
{
    std::lock_guard lock(m_mutex);
    m_watchFrames = frames;
    m_wake = std::move(wake);
}

bool FrameQueue::pushAudio(AudioChunk chunk, quint64 generation)
{
    std::unique_lock lock(m_mutex);
    if (!waitForRoom(lock, false, generation))
        return false;
    // The duration is counted before the chunk is moved away.
    m_audioSeconds += chunk.duration;
    m_audio.push_back(std::move(chunk));
    return true;
}

void FrameQueue::markEnd(quint64 generation)
{
    std::lock_guard lock(m_mutex);
    // An end reported for an older generation is dropped, or atEnd() would be true just after a
    // seek, while the queues are still empty.
    if (generation == m_generation)
        m_end = true;
}

std::optional<std::pair<double, quint64>> FrameQueue::waitForSeek()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_aborted || m_seek.has_value(); });
    if (m_aborted)
        return std::nullopt;
    const double seconds = *m_seek;
    m_seek.reset();
    // Target and generation are read under one lock, so they belong together. Of several seeks
    // requested before the reader looks, only the last is answered.
    return std::make_pair(seconds, m_generation);
}

// The form of waitForSeek() that does not block, for a reader with other work to do; it does not
// look at the abort flag.
std::optional<std::pair<double, quint64>> FrameQueue::takeSeek()
{
    std::lock_guard lock(m_mutex);
    if (!m_seek)
        return std::nullopt;
    const double seconds = *m_seek;
    m_seek.reset();
    return std::make_pair(seconds, m_generation);
}

quint64 FrameQueue::generation() const
{
    std::lock_guard lock(m_mutex);
    return m_generation;
}

void FrameQueue::abort()
{
    {
        std::lock_guard lock(m_mutex);
        // Nothing sets this back, so an aborted queue accepts no further pushes.
        m_aborted = true;
    }
    m_changed.notify_all();
}

bool FrameQueue::isAborted() const
{
    std::lock_guard lock(m_mutex);
    return m_aborted;
}

void FrameQueue::requestSeek(double seconds)
{
    {
        std::lock_guard lock(m_mutex);
        // Raising the generation and clearing the queues happen in one locked step, so no older
        // frame can slip in between.
        ++m_generation;
        m_video.clear();
        m_audio.clear();
        m_audioSeconds = 0;
        m_end = false;
        m_seek = seconds;
    }
    // Wakes all waiters, since a push that is now outdated and waitForSeek() share the condition
    // variable.
    m_changed.notify_all();
}

std::optional<VideoFrame> FrameQueue::peekVideo() const
{
    std::lock_guard lock(m_mutex);
    if (m_video.empty())
        return std::nullopt;
    return m_video.front();
}

std::optional<VideoFrame> FrameQueue::popVideo()
{
    std::optional<VideoFrame> frame;
    {
        std::lock_guard lock(m_mutex);
        if (m_video.empty())
            return std::nullopt;
        frame = std::move(m_video.front());
        m_video.pop_front();
    }
    m_changed.notify_all();
    return frame;
}

std::optional<AudioChunk> FrameQueue::popAudio()
{
    std::optional<AudioChunk> chunk;
    {
        std::lock_guard lock(m_mutex);
        if (m_audio.empty())
            return std::nullopt;
        chunk = std::move(m_audio.front());
        m_audio.pop_front();
        // An empty queue is set to exactly 0, so rounding errors from adding and subtracting
        // durations do not build up.
        m_audioSeconds = m_audio.empty() ? 0 : m_audioSeconds - chunk->duration;
    }
    m_changed.notify_all();
    return chunk;
}

std::optional<AudioChunk> FrameQueue::peekAudio() const
{
    std::lock_guard lock(m_mutex);
    if (m_audio.empty())
        return std::nullopt;
    return m_audio.front();
}

int FrameQueue::videoCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_video.size());
}

double FrameQueue::audioSeconds() const
{
    std::lock_guard lock(m_mutex);
    return m_audioSeconds;
}

bool FrameQueue::atEnd() const
{
    std::lock_guard lock(m_mutex);
    // The end mark alone is not enough, as items queued before it are still to be played;
    // endReached() gives the mark by itself.
    return m_end && m_video.empty() && m_audio.empty();
}

bool FrameQueue::endReached() const
{
    std::lock_guard lock(m_mutex);
    return m_end;
}

} // namespace media
