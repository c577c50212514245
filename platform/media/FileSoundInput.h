#pragma once

#include "media/SoundInputBackend.h"

#include <QString>

namespace media {

// A sound file standing in for the microphone: decoded whole at start(), and
// heard from its beginning, again and again for a capture longer than the
// file. The recorder's clock decides how much of it has been "heard".
class FileSoundInput : public SoundInputBackend {
public:
    explicit FileSoundInput(QString path);

    bool start(int rate, int channels) override;
    QByteArray samples(double from, double to) override;
    void stop() override {}

private:
    qint64 offsetOf(double seconds) const;

    QString m_path;
    QByteArray m_pcm;
    int m_bytesPerSecond = 0;
    int m_frameBytes = 2;
};

} // namespace media
