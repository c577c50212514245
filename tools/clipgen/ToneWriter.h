#pragma once

#include <string>

// Encodes a sine tone as an MP3 file (libmp3lame through libavcodec, the MP3
// muxer): the development server's ringtones. Stereo at 44.1 kHz; the bit rate
// sets the size, so a long tone at a high rate makes a big download.
class ToneWriter {
public:
    static constexpr int SampleRate = 44100;

    struct Tone {
        double seconds = 1;
        double hertz = 440;
        int bitRate = 128000;
    };

    // Writes the tone to path; on failure returns false with the reason.
    static bool write(const std::string &path, const Tone &tone, std::string *error);
};
