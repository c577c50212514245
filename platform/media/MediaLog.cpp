/*
 * Holds the report switch and the level in atomics that the sink reads at each query, so a change
 * made on one thread reaches the others without a lock.
 */
#include "media/MediaLog.h"

#include "media/MediaBackend.h"

#include <atomic>

namespace media {

namespace {

std::atomic<bool> mediaLogReport{true};
std::atomic<int> mediaLogLevel{MediaLog::Warn};

class ProjectMediaLogSink : public MediaLogSink {
public:
    bool report() const override { return mediaLogReport.load(); }
    int level() const override { return mediaLogLevel.load(); }
    // Does not filter; the writer has to ask report() and level() first.
    void write(fnd::log::Level level, const QString &text) override { fnd::log::write(level, text); }
};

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

MediaLogSink &MediaLog::sink()
{
    static ProjectMediaLogSink sink;
    return sink;
}

} // namespace media
