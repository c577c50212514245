#pragma once

#include "media/SoundInputBackend.h"

#include <QString>

#include <functional>
#include <memory>

namespace media {

// Records sound into an AAC file (ADTS), as a phone's recorder does: made for
// a path and settings, prepared, started, stopped; the file is written at the
// stop. The sound comes from the microphone, or, when the environment names a
// sound file in KX_MIC_FILE, from that file (a machine without a microphone,
// and tests). Time is the recorder's clock's, so tests can hold it. Main
// thread only.
class AudioRecorder {
public:
    enum class Format { Aac, LinearPcm };
    struct Settings {
        Format format = Format::Aac;
        int sampleRate = 44100;
        int channels = 1;
        int bitDepth = 16;   // of linear PCM; AAC's samples are 16-bit anyway
        int quality = 96;    // 0 (min) to 127 (max)
    };
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;
    using InputFactory = std::function<std::unique_ptr<SoundInputBackend>()>;

    AudioRecorder(QString path, Settings settings);
    ~AudioRecorder();

    QString path() const { return m_path; }
    const Settings &settings() const { return m_settings; }

    // Opens the sound input and creates the (empty) file; false when either
    // cannot be done or the settings are not AAC at a rate AAC has.
    bool prepareToRecord();
    // Starts recording (preparing first if needed); its result.
    bool record();
    // Ends the recording and writes the file; the time goes back to 0.
    void stop();
    bool isRecording() const { return m_recording; }
    // Seconds since record(), 0 when not recording.
    double currentTime() const;

    void setMeteringEnabled(bool enabled) { m_metering = enabled; }
    bool isMeteringEnabled() const { return m_metering; }
    // Measures the last tenth of a second recorded.
    void updateMeters();
    // The mean power of that tenth in dB below full scale (-160 for silence,
    // or without metering).
    float averagePowerForChannel(int channel) const;

    // Tests: the clock and the sound input of recorders made from now on;
    // empty functions give back the defaults.
    static void setClock(Clock clock);
    static void setInputFactory(InputFactory factory);

private:
    QByteArray recorded(double from, double to);
    bool writeFile(const QByteArray &pcm);

    QString m_path;
    Settings m_settings;
    Clock m_clock;
    std::unique_ptr<SoundInputBackend> m_input;
    bool m_prepared = false;
    bool m_recording = false;
    bool m_metering = false;
    qint64 m_startedMs = 0;
    float m_averagePower = -160;
};

} // namespace media
