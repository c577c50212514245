/*
 * Creates the module's concrete reader, output and input objects behind the backend interfaces,
 * and forwards sound conversion and log routing to static functions. Each create call returns a
 * new object that the caller owns, while the engine itself is one shared instance.
 */
#include "media/engine/MediaEngine.h"

#include "media/engine/AudioOutput.h"
#include "media/engine/DeviceSoundInput.h"
#include "media/engine/FFmpegLog.h"
#include "media/engine/MovieReader.h"
#include "media/engine/SoundDecoder.h"
#include "media/engine/SoundEncoder.h"

namespace media {

MediaEngine &MediaEngine::instance()
{
    // C++ runs this initialisation once, on the first call, even when several threads arrive
    // together.
    static MediaEngine engine;
    return engine;
}

std::unique_ptr<MovieReaderBackend> MediaEngine::createReader(MovieReaderBackend::Source source,
                                                              MovieFrameSink &queue,
                                                              MovieReaderBackend::Callbacks callbacks)
{
    // The queue is passed by reference and has to outlive the reader, whose destructor still calls
    // abort() on it.
    return std::make_unique<MovieReader>(std::move(source), queue, std::move(callbacks));
}

std::unique_ptr<AudioOutputBackend> MediaEngine::createAudioOutput()
{
    return std::make_unique<AudioOutput>();
}

bool MediaEngine::decodeSound(const QByteArray &bytes, int rate, int channels, QByteArray *pcm, fnd::Error *error)
{
    return SoundDecoder::decode(bytes, rate, channels, pcm, error);
}

bool MediaEngine::encodeAac(const QByteArray &pcm, int rate, int channels, int bitRate, QByteArray *adts,
                            fnd::Error *error)
{
    return SoundEncoder::encodeAac(pcm, rate, channels, bitRate, adts, error);
}

std::unique_ptr<SoundInputBackend> MediaEngine::createSoundInput()
{
    return std::make_unique<DeviceSoundInput>();
}

void MediaEngine::setLogSink(MediaLogSink *sink)
{
    FFmpegLog::setSink(sink);
}

} // namespace media
