#pragma once

#include "foundation/Error.h"
#include "media/MovieInfo.h"

#include <QMap>
#include <QString>

#include <functional>

namespace media {

// The reading thread of one movie, made by the media engine's module: it
// opens the movie, decodes and converts its packets into the player's frame
// queue, and after the end waits for a seek. The callbacks run on that
// thread; the player bounces them to the main one.
class MovieReaderBackend {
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

    virtual ~MovieReaderBackend() = default;
    virtual void start() = 0;
    // Interrupts whatever the thread waits on (network, a full queue) and
    // joins it; nothing of the reader runs after this returns. Idempotent.
    virtual void stop() = 0;
};

} // namespace media
