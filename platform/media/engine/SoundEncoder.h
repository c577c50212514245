#pragma once

#include "foundation/Error.h"

#include <QByteArray>

namespace media {

// Encodes interleaved signed 16-bit samples as AAC-LC in an ADTS stream (a
// header before every frame, so the bytes play and decode without any index).
// The whole sound is encoded at once; a recording is short.
class SoundEncoder {
public:
    static bool encodeAac(const QByteArray &pcm, int rate, int channels, int bitRate, QByteArray *adts,
                          fnd::Error *error);
};

} // namespace media
