/*
 * Passes FFmpeg's messages to the current sink, filtered by the level the sink reports. setSink()
 * swaps an atomic pointer and installs the callback on its first call. FFmpeg may log from several
 * threads, so the callback loads the pointer once and uses that value throughout a message.
 */
#include "media/engine/FFmpegLog.h"

#include "media/MediaBackend.h"
#include "media/MediaLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QString>

#include <atomic>
#include <mutex>

namespace media {

namespace {

std::atomic<MediaLogSink *> ffmpegLogSink{nullptr};

// FFmpeg's numbers grow with detail, so a message passes when its level is not above this one:
// with Warn (24), errors (16) pass and info (32) does not.
int ffmpegLogThreshold(int level)
{
    switch (level) {
    case MediaLog::Verbose: return AV_LOG_VERBOSE;
    case MediaLog::Debug: return AV_LOG_DEBUG;
    case MediaLog::Info:
    case MediaLog::Default:
    case MediaLog::Unknown: return AV_LOG_INFO;
    case MediaLog::Warn: return AV_LOG_WARNING;
    case MediaLog::Error: return AV_LOG_ERROR;
    case MediaLog::Fatal: return AV_LOG_FATAL;
    default: return AV_LOG_QUIET;
    }
}

// Tested from severe to detailed, so the first bound that holds decides: fatal (8) becomes Error,
// and debug (48) falls through to Debug.
fnd::log::Level ffmpegLogProjectLevel(int ffmpegLevel)
{
    if (ffmpegLevel <= AV_LOG_ERROR)
        return fnd::log::Level::Error;
    if (ffmpegLevel <= AV_LOG_WARNING)
        return fnd::log::Level::Warning;
    if (ffmpegLevel <= AV_LOG_INFO)
        return fnd::log::Level::Info;
    if (ffmpegLevel <= AV_LOG_VERBOSE)
        return fnd::log::Level::Verbose;
    return fnd::log::Level::Debug;
}

void ffmpegLogCallback(void *object, int level, const char *format, va_list args)
{
    MediaLogSink *sink = ffmpegLogSink.load();
    if (!sink || !sink->report() || level > ffmpegLogThreshold(sink->level()))
        return;
    // A longer message is cut to fit.
    char line[1024];
    int prefix = 1;
    av_log_format_line2(object, level, format, args, line, sizeof line, &prefix);
    const QString text = QString::fromUtf8(line).trimmed();
    if (!text.isEmpty())
        sink->write(ffmpegLogProjectLevel(level), QStringLiteral("media: ") + text);
}

} // namespace

void FFmpegLog::setSink(MediaLogSink *sink)
{
    ffmpegLogSink = sink;
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(ffmpegLogCallback); });
}

} // namespace media
