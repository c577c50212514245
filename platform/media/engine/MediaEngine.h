#pragma once

#include "media/MediaBackend.h"

namespace media {

// The module's engine: readers on FFmpeg and sound outputs on Qt
// Multimedia, one instance per process.
class MediaEngine : public MediaBackend {
public:
    static MediaEngine &instance();

    std::unique_ptr<MovieReaderBackend> createReader(MovieReaderBackend::Source source, MovieFrameSink &queue,
                                                     MovieReaderBackend::Callbacks callbacks) override;
    std::unique_ptr<AudioOutputBackend> createAudioOutput() override;
    bool decodeSound(const QByteArray &bytes, int rate, int channels, QByteArray *pcm, fnd::Error *error) override;
    bool encodeAac(const QByteArray &pcm, int rate, int channels, int bitRate, QByteArray *adts,
                   fnd::Error *error) override;
    std::unique_ptr<SoundInputBackend> createSoundInput() override;
    void setLogSink(MediaLogSink *sink) override;
};

} // namespace media
