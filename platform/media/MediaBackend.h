#pragma once

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "media/AudioOutputBackend.h"
#include "media/MovieReaderBackend.h"
#include "media/SoundInputBackend.h"

#include <QByteArray>

#include <memory>

namespace media {

class MovieFrameSink;

// Where the engine's own messages go; the player's side decides which it
// wants (MediaLog) and writes them to the project's log. Any thread.
class MediaLogSink {
public:
    virtual ~MediaLogSink() = default;
    virtual bool report() const = 0;
    // The player's level (MediaLog::Level) messages must reach.
    virtual int level() const = 0;
    virtual void write(fnd::log::Level level, const QString &text) = 0;
};

// The process-wide side of the media engine's module (FFmpeg and the sound
// device): it makes the readers and sound outputs of players. The module
// defines one exported function, named by FactoryName, that answers its one
// instance.
class MediaBackend {
public:
    using Factory = MediaBackend *(*)();
    static constexpr const char *FactoryName = "kxMediaBackend";

    virtual ~MediaBackend() = default;

    virtual std::unique_ptr<MovieReaderBackend> createReader(MovieReaderBackend::Source source, MovieFrameSink &queue,
                                                             MovieReaderBackend::Callbacks callbacks) = 0;
    virtual std::unique_ptr<AudioOutputBackend> createAudioOutput() = 0;
    // A whole sound file in memory as interleaved signed 16-bit samples at
    // the rate and channel count; false with the reason for bytes that hold
    // no sound. Any thread.
    virtual bool decodeSound(const QByteArray &bytes, int rate, int channels, QByteArray *pcm,
                             fnd::Error *error) = 0;
    // Interleaved signed 16-bit samples as AAC-LC in an ADTS stream; false
    // with the reason when they cannot be encoded. Any thread.
    virtual bool encodeAac(const QByteArray &pcm, int rate, int channels, int bitRate, QByteArray *adts,
                           fnd::Error *error) = 0;
    // The default input device; its start() fails without one.
    virtual std::unique_ptr<SoundInputBackend> createSoundInput() = 0;
    // Routes the engine's messages to the sink from now on.
    virtual void setLogSink(MediaLogSink *sink) = 0;
};

} // namespace media
