#pragma once

#include "foundation/Error.h"

#include <QMap>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

namespace media {

class FrameQueue;

// What the player learns once the movie is open.
struct MovieInfo {
    double duration = 0; // seconds, 0 when unknown (live streams)
    bool hasVideo = false;
    bool hasAudio = false;
    QSize videoSize;
    double frameDuration = 0;
};

// The reading thread: opens the movie with libavformat, decodes and converts
// its packets and fills the frame queue; after the end it waits for a seek.
// The callbacks run on this thread; the player bounces them to the main one.
class MovieReader {
public:
    struct Callbacks {
        std::function<void(const MovieInfo &)> opened;
        std::function<void(const fnd::Error &)> failed;
    };
    struct Source {
        QString url;
        QMap<QString, qint64> formatOptions;
        int audioRate = 44100;
        int audioChannels = 2;
    };

    MovieReader(Source source, FrameQueue &queue, Callbacks callbacks);
    ~MovieReader();
    MovieReader(const MovieReader &) = delete;
    MovieReader &operator=(const MovieReader &) = delete;

    void start();
    // Interrupts whatever the thread waits on (network, a full queue) and
    // joins it; nothing of the reader runs after this returns. Idempotent.
    void stop();

private:
    void run();

    Source m_source;
    FrameQueue &m_queue;
    Callbacks m_callbacks;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace media
