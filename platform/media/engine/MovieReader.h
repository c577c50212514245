#pragma once

#include "media/MovieReaderBackend.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace media {

class MovieFrameSink;

// The reading thread: opens the movie with libavformat, decodes and converts
// its packets and fills the frame queue; after the end it waits for a seek.
// The callbacks run on this thread; the player bounces them to the main one.
class MovieReader : public MovieReaderBackend {
public:
    // The reading thread's name in the system's thread list (at most 15
    // characters), for debuggers and for counting the player's threads.
    static constexpr const char *ThreadName = "movie-reader";

    MovieReader(Source source, MovieFrameSink &queue, Callbacks callbacks);
    ~MovieReader() override;
    MovieReader(const MovieReader &) = delete;
    MovieReader &operator=(const MovieReader &) = delete;

    void start() override;
    void stop() override;

private:
    void run();
    // Called from libavformat's waits on this thread: notes a live read that
    // has waited too long for new packets.
    void watchLiveRead();
    void readReturned();

    Source m_source;
    MovieFrameSink &m_queue;
    Callbacks m_callbacks;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // The reading thread's own.
    bool m_live = false;
    bool m_inputStalled = false;
    std::optional<std::chrono::steady_clock::time_point> m_readSince;
};

} // namespace media
