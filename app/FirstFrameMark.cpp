#include "FirstFrameMark.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>

namespace {

double firstFrameCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

FirstFrameMark::FirstFrameMark(QObject *parent)
    : QObject(parent)
{
}

bool FirstFrameMark::requested()
{
    return !qEnvironmentVariableIsEmpty(EnvironmentVariable);
}

void FirstFrameMark::watch(QWidget *widget)
{
    if (!widget || !requested())
        return;
    widget->installEventFilter(new FirstFrameMark(widget));
}

bool FirstFrameMark::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        // The paint is part of a repaint that flushes the frame right after
        // it; the next turn of the loop comes once the frame is out.
        QTimer::singleShot(0, this, [] {
            std::fprintf(stderr, "first-frame cpu_s=%.4f\n", firstFrameCpuSeconds());
            std::fflush(stderr);
        });
    }
    return QObject::eventFilter(watched, event);
}
