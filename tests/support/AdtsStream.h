#pragma once

#include <QByteArray>

namespace testsupport {

// What the frame headers of an AAC stream in ADTS say, read header by header
// to the end of the bytes: `whole` only when every header is sound and the
// frames end exactly at the last byte.
struct AdtsStream {
    bool whole = false;
    int frames = 0;
    int objectType = 0;    // 2: AAC-LC
    int sampleRate = 0;
    int channels = 0;

    // Each frame holds 1024 samples.
    double seconds() const { return sampleRate > 0 ? frames * 1024.0 / sampleRate : 0; }

    static AdtsStream parse(const QByteArray &bytes)
    {
        static constexpr int rates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                        22050, 16000, 12000, 11025, 8000,  7350};
        AdtsStream s;
        const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
        qsizetype at = 0;
        while (at + 7 <= bytes.size()) {
            const unsigned char *h = b + at;
            if (h[0] != 0xff || (h[1] & 0xf0) != 0xf0)
                return s;
            const int type = ((h[2] >> 6) & 0x3) + 1;
            const int rateIndex = (h[2] >> 2) & 0xf;
            const int channels = ((h[2] & 0x1) << 2) | ((h[3] >> 6) & 0x3);
            const int length = ((h[3] & 0x3) << 11) | (h[4] << 3) | ((h[5] >> 5) & 0x7);
            if (rateIndex >= 13 || length < 7)
                return s;
            if (s.frames > 0 && (type != s.objectType || rates[rateIndex] != s.sampleRate || channels != s.channels))
                return s;
            s.objectType = type;
            s.sampleRate = rates[rateIndex];
            s.channels = channels;
            ++s.frames;
            at += length;
        }
        s.whole = s.frames > 0 && at == bytes.size();
        return s;
    }
};

} // namespace testsupport
