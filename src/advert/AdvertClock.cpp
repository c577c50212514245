/*
 * Answers the time in milliseconds from one replaceable source, falling back to the system clock
 * while none is installed.
 */
#include "advert/AdvertClock.h"

#include <QDateTime>

namespace {

AdvertClock::Source &installed()
{
    static AdvertClock::Source source;
    return source;
}

} // namespace

qint64 AdvertClock::milliseconds()
{
    const Source &source = installed();
    return source ? source() : QDateTime::currentMSecsSinceEpoch();
}

void AdvertClock::setSource(Source source) { installed() = std::move(source); }
