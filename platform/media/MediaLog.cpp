#include "media/MediaLog.h"

#include "foundation/Log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QString>

#include <atomic>
#include <mutex>

namespace media {

namespace {

std::atomic<bool> mediaLogReport{true};
std::atomic<int> mediaLogLevel{MediaLog::Warn};

int mediaLogFFmpegThreshold(int level)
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

fnd::log::Level mediaLogProjectLevel(int ffmpegLevel)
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

void mediaLogCallback(void *object, int level, const char *format, va_list args)
{
    if (!mediaLogReport.load() || level > mediaLogFFmpegThreshold(mediaLogLevel.load()))
        return;
    char line[1024];
    int prefix = 1;
    av_log_format_line2(object, level, format, args, line, sizeof line, &prefix);
    const QString text = QString::fromUtf8(line).trimmed();
    if (!text.isEmpty())
        fnd::log::write(mediaLogProjectLevel(level), QStringLiteral("media: ") + text);
}

} // namespace

void MediaLog::setReport(bool report)
{
    mediaLogReport = report;
}

void MediaLog::setLevel(int level)
{
    mediaLogLevel = level;
}

bool MediaLog::report()
{
    return mediaLogReport;
}

int MediaLog::level()
{
    return mediaLogLevel;
}

void MediaLog::install()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(mediaLogCallback); });
}

} // namespace media
