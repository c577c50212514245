#include "app/lib/AfterFirstFrame.h"

#include <QAbstractEventDispatcher>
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
        // The paint is part of a repaint that flushes the frame right after
        // it; once the loop has nothing else left to do, the work goes next.
        QObject::connect(
            QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
            QCoreApplication::instance(),
            [work = std::move(m_work)] { QTimer::singleShot(0, QCoreApplication::instance(), work); },
            Qt::SingleShotConnection);
        m_work = nullptr;
        deleteLater();
    }
    return QObject::eventFilter(watched, event);
}
