/*
 * Builds an error in the media domain; a nonzero FFmpeg code adds its message to the description
 * and is also stored in the info map, while zero leaves both out.
 */
#include "media/engine/FFmpegError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace media {

fnd::Error makeError(ErrorCode code, const QString &what, int ffmpegError)
{
    QVariantMap info;
    QString description = what;
    if (ffmpegError != 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(ffmpegError, text, sizeof text);
        description += QStringLiteral(": ") + QString::fromUtf8(text);
        info.insert(FFmpegErrorKey, ffmpegError);
    }
    info.insert(fnd::Error::LocalizedDescriptionKey, description);
    return fnd::Error(ErrorDomain, code, info);
}

} // namespace media
