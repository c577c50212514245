/*
 * Declares a recorder that keeps the sound captured since its last successful start, so that a
 * past stretch can be asked for by time.
 */
#pragma once

#include "media/SoundInputBackend.h"

#include <memory>

class QAudioSource;
class QIODevice;

namespace media {

// The default input device (the microphone) through Qt Multimedia.
class DeviceSoundInput : public SoundInputBackend {
public:
    DeviceSoundInput();
    ~DeviceSoundInput() override;

    bool start(int rate, int channels) override;
    QByteArray samples(double from, double to) override;
    void stop() override;

private:
    void collect();
    qint64 offsetOf(double seconds) const;

    std::unique_ptr<QAudioSource> m_source;
    // Belongs to m_source; null while nothing is being recorded.
    QIODevice *m_device = nullptr;
    QByteArray m_captured;
    int m_bytesPerSecond = 0;
    int m_channels = 1;
};

} // namespace media
