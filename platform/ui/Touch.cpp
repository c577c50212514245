#include "ui/Touch.h"

#include "ui/Event.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

Touch::Touch(int id, Window *window, View *view, const Point &windowLocation, double timestamp, int tapCount)
    : m_id(id), m_timestamp(timestamp), m_tapCount(tapCount), m_window(window), m_view(view),
      m_location(windowLocation), m_previous(windowLocation), m_start(windowLocation)
{
}

View *Touch::view() const
{
    return m_view;
}

Window *Touch::window() const
{
    return m_window;
}

void Touch::moveTo(const Point &windowLocation, double timestamp, Phase phase)
{
    m_previous = m_location;
    m_location = windowLocation;
    m_timestamp = timestamp;
    m_phase = phase;
}

Point Touch::convert(const Point &windowPoint, const View *view) const
{
    // Windows fill the host at its origin, so window and screen coordinates agree.
    return view ? view->convertPointFromView(windowPoint, nullptr) : windowPoint;
}

Point Touch::locationInView(const View *view) const
{
    return convert(m_location, view);
}

Point Touch::previousLocationInView(const View *view) const
{
    return convert(m_previous, view);
}

TouchSet Event::touchesForView(const View *view) const
{
    TouchSet result;
    for (Touch *touch : m_touches)
        if (View *v = touch->view(); v && v->isDescendantOfView(view))
            result.push_back(touch);
    return result;
}

} // namespace ui
