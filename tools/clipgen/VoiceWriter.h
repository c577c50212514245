#pragma once

#include <string>

// Encodes the test voice: six seconds of 440 Hz bursts, one a second, each
// 0.8 s of tone and 0.2 s of silence, their peaks rising from -60 dBFS by
// 11 dB a burst to -5 dBFS. AAC-LC in ADTS, 44.1 kHz, one channel: what the
// recorder writes. The recorder reads it in place of a microphone, so level
// meters and durations have a known answer.
class VoiceWriter {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Bursts = 6;
    static constexpr double BurstSeconds = 1.0;
    static constexpr double ToneSeconds = 0.8;
    static constexpr double FirstPeakDb = -60;
    static constexpr double PeakStepDb = 11;

    static bool write(const std::string &path, std::string *error);
};
