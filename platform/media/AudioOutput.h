#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <memory>

class QAudioSink;
class QIODevice;

namespace media {

class FrameQueue;

// Sound into a Qt Multimedia QAudioSink on the default output device, and
// the audio clock that then paces the picture. Without a device there is no
// sink: available() is false and the player keeps to the wall clock.
class AudioOutput {
public:
    AudioOutput();
    ~AudioOutput();

    // The format the decoder should resample to: the device's preferred rate
    // and channels (at most two), or 44.1 kHz stereo without a device.
    int rate() const { return m_format.sampleRate(); }
    int channels() const { return m_format.channelCount(); }
    bool available() const { return m_available; }

    // Writes what the sink has room for, from the queue's head.
    void feed(FrameQueue &queue);
    // The movie time being heard; valid once something was written.
    double clock() const;
    bool hasWritten() const { return m_hasWritten; }
    // Nothing left in the sink to play.
    bool drained() const;
    // The sink stopped on a device error (unplugged, taken away).
    bool failed() const;

    void suspend();
    void resume();
    // Drops what was written, after a seek.
    void reset();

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
