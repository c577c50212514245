#pragma once

#include <QtGlobal>

#include <functional>

// The time the advert store and loader go by: the system clock, or the one a
// test installs to stand at a chosen moment.
class AdvertClock {
public:
    using Source = std::function<qint64()>; // milliseconds since 1970

    static qint64 milliseconds();
    static qint64 seconds() { return milliseconds() / 1000; }
    // Null goes back to the system clock.
    static void setSource(Source source);
};
