#pragma once

#include "media/AudioOutputBackend.h"

#include <QAudioFormat>
#include <QByteArray>

#include <memory>

class QAudioSink;
class QIODevice;

namespace media {

// Sound into a Qt Multimedia QAudioSink on the default output device, and
// the audio clock that then paces the picture. Without a device there is no
// sink: available() is false and the player keeps to the wall clock.
class AudioOutput : public AudioOutputBackend {
public:
    AudioOutput();
    ~AudioOutput() override;

    int rate() const override { return m_format.sampleRate(); }
    int channels() const override { return m_format.channelCount(); }
    bool available() const override { return m_available; }

    void feed(MovieFrameSink &queue) override;
    double clock() const override;
    bool hasWritten() const override { return m_hasWritten; }
    bool drained() const override;
    bool failed() const override;

    void suspend() override;
    void resume() override;
    void reset() override;
    void setVolume(double volume) override;

private:
    void startSink();

    QAudioFormat m_format;
    bool m_available = false;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice *m_device = nullptr;
    QByteArray m_pending; // the part of a chunk the sink had no room for
    double m_pendingTime = 0;
    double m_writtenEnd = 0;
    bool m_hasWritten = false;
};

} // namespace media
