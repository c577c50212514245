#include "app/lib/AfterFirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

AfterFirstFrame::AfterFirstFrame(QWidget *widget, std::function<void()> work)
    : QObject(widget), m_work(std::move(work))
{
    widget->installEventFilter(this);
}

void AfterFirstFrame::run(QWidget *widget, std::function<void()> work)
{
    if (widget && work)
        new AfterFirstFrame(widget, std::move(work));
}

bool AfterFirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_work) {
        watched->removeEventFilter(this);
        // The paint is part of a repaint that flushes the frame right after it.
        QTimer::singleShot(0, QCoreApplication::instance(), std::move(m_work));
        m_work = nullptr;
        deleteLater();
    }
    return QObject::eventFilter(watched, event);
}
