#pragma once

#include "foundation/Error.h"

#include <QByteArray>

namespace media {

// Decodes a whole sound file held in memory (MP3, AAC, anything libavformat
// recognises by its bytes) into interleaved signed 16-bit samples at the given
// rate and channel count, at most its first ten minutes. Bytes that hold no
// decodable sound fail.
class SoundDecoder {
public:
    static bool decode(const QByteArray &bytes, int rate, int channels, QByteArray *pcm, fnd::Error *error);
};

} // namespace media
