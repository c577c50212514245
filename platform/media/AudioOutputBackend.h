#pragma once

namespace media {

class MovieFrameSink;

// The sound output of the media engine's module, on the default output
// device, and the audio clock that then paces the picture. Without a device
// available() is false and the player keeps to the wall clock.
class AudioOutputBackend {
public:
    virtual ~AudioOutputBackend() = default;

    // The format the decoder should resample to: the device's preferred rate
    // and channels (at most two), or 44.1 kHz stereo without a device.
    virtual int rate() const = 0;
    virtual int channels() const = 0;
    virtual bool available() const = 0;

    // Writes what the device has room for, from the queue's head.
    virtual void feed(MovieFrameSink &queue) = 0;
    // The movie time being heard; valid once something was written.
    virtual double clock() const = 0;
    virtual bool hasWritten() const = 0;
    // Nothing left in the device to play.
    virtual bool drained() const = 0;
    // The output stopped on a device error (unplugged, taken away).
    virtual bool failed() const = 0;

    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Drops what was written, after a seek.
    virtual void reset() = 0;
    // 0 (silent) to 1 (as decoded).
    virtual void setVolume(double volume) = 0;
};

} // namespace media
