#pragma once

#include "ui/Touch.h"

class QInputEvent;

namespace ui {

// One input step handed to responders and gesture recognisers: every touch now
// down (or just lifted), and the Qt event it came from.
class Event {
public:
    Event(double timestamp, TouchSet allTouches, const QInputEvent *source)
        : m_timestamp(timestamp), m_touches(std::move(allTouches)), m_source(source) {}

    double timestamp() const { return m_timestamp; }
    const TouchSet &allTouches() const { return m_touches; }
    // The touches that began in `view` or below it.
    TouchSet touchesForView(const View *view) const;
    // The mouse or touch event behind this step; null for synthesised steps
    // (a cancellation). Views that embed a Qt widget may forward it.
    const QInputEvent *sourceEvent() const { return m_source; }

private:
    double m_timestamp;
    TouchSet m_touches;
    const QInputEvent *m_source;
};

} // namespace ui
