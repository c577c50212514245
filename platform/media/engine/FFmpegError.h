#pragma once

#include "media/MediaError.h"

namespace media {

// An error of the code; with an FFmpeg error code the description names it.
fnd::Error makeError(ErrorCode code, const QString &what, int ffmpegError = 0);

} // namespace media
