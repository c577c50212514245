#pragma once

#include <QByteArray>

namespace media {

// Where a recording's samples come from: interleaved signed 16-bit samples at
// the rate and channel count asked for at start(). Main thread only.
class SoundInputBackend {
public:
    virtual ~SoundInputBackend() = default;

    // Starts capturing; false when there is nothing to capture from.
    virtual bool start(int rate, int channels) = 0;
    // The samples captured between the two times (seconds from the start),
    // as far as they have arrived; the same times always give the same
    // samples.
    virtual QByteArray samples(double from, double to) = 0;
    virtual void stop() = 0;
};

} // namespace media
