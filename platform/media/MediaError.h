#pragma once

#include "foundation/Error.h"

#include <QString>

// Why a movie could not be played, as the system's error value. The FFmpeg
// error behind it, when there is one, rides in the user information.
namespace media {

inline const QString ErrorDomain = QStringLiteral("media.MoviePlayer");
inline const QString FFmpegErrorKey = QStringLiteral("ffmpegError");

enum ErrorCode : int {
    ErrorOpenFailed = 1,       // nothing could be opened or recognised at the address
    ErrorNoPlayableStream = 2, // opened, but with neither a video nor a sound track we decode
    ErrorReadFailed = 3,       // the input broke off while playing
    ErrorEngineUnavailable = 4, // the media engine's module could not be loaded
};

} // namespace media
