#pragma once

#include <QDateTime>

#include <functional>

// The one source of "now" for every helper that shows or compares times, so
// relative times and calendar arithmetic can be pinned to an exact instant.
class KXClock {
public:
    // The current local time (the pinned one while a provider is set).
    static QDateTime now();
    // The same instant in milliseconds since 1970, without the local-time
    // conversion now() pays for.
    static qint64 nowMSecsSinceEpoch();
    // The local calendar year of now(); the system clock's is worked out
    // once a year (each request's user agent names it).
    static int currentYear();
    // Replaces the system clock; an empty function brings it back.
    static void setNowProvider(std::function<QDateTime()> provider);
};
