#include "ui/testing/TouchInput.h"

#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/EventLoop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcTestInput, "ui.test.input")

namespace ui::test {

namespace {

// The event clock: never behind real time, and advanced by the planned
// durations so velocities and tap intervals are what the test asked for.
quint64 stamp(double afterSeconds)
{
    static QElapsedTimer real;
    static quint64 last = 0;
    if (!real.isValid())
        real.start();
    const quint64 now = 1000000 + quint64(real.elapsed());
    last = std::max(last + quint64(std::max<qint64>(1, std::llround(afterSeconds * 1000))), now);
    return last;
}

HostWindow *hostOf(View *view)
{
    Window *window = view ? view->window() : nullptr;
    HostWindow *host = window ? window->host() : nullptr;
    if (!host)
        qCWarning(lcTestInput) << "the view is not in a window of a host; no input sent";
    return host;
}

QPointF toHost(View *view, const Point &where)
{
    return view->convertPointToView(where, nullptr).toQPointF();
}

Point centerOf(View *view)
{
    return view->bounds().center();
}

void sendMouse(HostWindow *host, QEvent::Type type, const QPointF &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, quint64 timestamp)
{
    QMouseEvent event(type, pos, pos, host->mapToGlobal(pos), button, buttons, Qt::NoModifier,
                      QPointingDevice::primaryPointingDevice());
    event.setTimestamp(timestamp);
    QApplication::sendEvent(host, &event);
}

const QPointingDevice *touchScreen()
{
    static QPointingDevice device("ui test touch screen", 4242, QInputDevice::DeviceType::TouchScreen,
                                  QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    return &device;
}

void sendTouch(HostWindow *host, QEvent::Type type, const QList<QEventPoint> &points, quint64 timestamp)
{
    QTouchEvent event(type, touchScreen(), Qt::NoModifier, points);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(host, &event);
}

} // namespace

void press(View *view, const Point &where)
{
    if (HostWindow *host = hostOf(view))
        sendMouse(host, QEvent::MouseButtonPress, toHost(view, where), Qt::LeftButton, Qt::LeftButton, stamp(0.05));
}

void moveTo(View *view, const Point &where, double afterSeconds)
{
    if (HostWindow *host = hostOf(view))
        sendMouse(host, QEvent::MouseMove, toHost(view, where), Qt::NoButton, Qt::LeftButton, stamp(afterSeconds));
}

void release(View *view, const Point &where, double afterSeconds)
{
    if (HostWindow *host = hostOf(view))
        sendMouse(host, QEvent::MouseButtonRelease, toHost(view, where), Qt::LeftButton, Qt::NoButton,
                  stamp(afterSeconds));
}

void tap(View *view, std::optional<Point> where, int taps)
{
    HostWindow *host = hostOf(view);
    if (!host)
        return;
    const QPointF pos = toHost(view, where.value_or(centerOf(view)));
    for (int i = 0; i < taps; ++i) {
        // Qt reports a second press in quick succession as a double click.
        const QEvent::Type down = i == 0 ? QEvent::MouseButtonPress : QEvent::MouseButtonDblClick;
        sendMouse(host, down, pos, Qt::LeftButton, Qt::LeftButton, stamp(0.1));
        sendMouse(host, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, stamp(0.05));
    }
}

void longPress(View *view, double seconds, std::optional<Point> where)
{
    HostWindow *host = hostOf(view);
    if (!host)
        return;
    const QPointF pos = toHost(view, where.value_or(centerOf(view)));
    sendMouse(host, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, stamp(0.05));
    runFor(int(seconds * 1000));
    sendMouse(host, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, stamp(seconds));
}

void pan(View *view, const Point &from, const Point &to, double seconds, int steps)
{
    HostWindow *host = hostOf(view);
    if (!host)
        return;
    steps = std::max(1, steps);
    sendMouse(host, QEvent::MouseButtonPress, toHost(view, from), Qt::LeftButton, Qt::LeftButton, stamp(0.05));
    for (int i = 1; i <= steps; ++i) {
        const double k = double(i) / steps;
        const Point p = from + (to - from) * k;
        sendMouse(host, QEvent::MouseMove, toHost(view, p), Qt::NoButton, Qt::LeftButton, stamp(seconds / steps));
    }
    sendMouse(host, QEvent::MouseButtonRelease, toHost(view, to), Qt::LeftButton, Qt::NoButton, stamp(0.001));
}

void pinch(View *view, const Point &center, double startDistance, double endDistance, int steps)
{
    HostWindow *host = hostOf(view);
    if (!host)
        return;
    steps = std::max(1, steps);
    auto points = [&](double distance, QEventPoint::State state) {
        const QPointF a = toHost(view, center - Point(distance / 2, 0));
        const QPointF b = toHost(view, center + Point(distance / 2, 0));
        return QList<QEventPoint>{QEventPoint(1, state, a, host->mapToGlobal(a)),
                                  QEventPoint(2, state, b, host->mapToGlobal(b))};
    };
    sendTouch(host, QEvent::TouchBegin, points(startDistance, QEventPoint::State::Pressed), stamp(0.05));
    for (int i = 1; i <= steps; ++i) {
        const double d = startDistance + (endDistance - startDistance) * double(i) / steps;
        sendTouch(host, QEvent::TouchUpdate, points(d, QEventPoint::State::Updated), stamp(0.02));
    }
    sendTouch(host, QEvent::TouchEnd, points(endDistance, QEventPoint::State::Released), stamp(0.02));
}

void wheelZoom(View *view, const Point &where, int notches)
{
    HostWindow *host = hostOf(view);
    if (!host)
        return;
    const QPointF pos = toHost(view, where);
    QWheelEvent event(pos, host->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    event.setTimestamp(stamp(0.02));
    QApplication::sendEvent(host, &event);
}

void wheel(View *view, const Point &where, const Point &angleDelta)
{
    HostWindow *host = hostOf(view);
    if (!host)
        return;
    const QPointF pos = toHost(view, where);
    QWheelEvent event(pos, host->mapToGlobal(pos), QPoint(), QPoint(int(angleDelta.x), int(angleDelta.y)),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    event.setTimestamp(stamp(0.02));
    QApplication::sendEvent(host, &event);
}

} // namespace ui::test
