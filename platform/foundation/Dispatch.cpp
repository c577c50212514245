#include "foundation/Dispatch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtDebug>

#include <algorithm>

namespace fnd {

namespace {

class MainQueue final : public Queue {
public:
    void async(Task task) override { Dispatch::main(std::move(task)); }
    bool isCurrent() const override { return Dispatch::isMainThread(); }
    QString name() const override { return QStringLiteral("main"); }
};

// Wraps a task so that it does nothing once its context is gone. The check
// runs on the context's own thread, where the context is destroyed.
Dispatch::Task boundTo(const QObject *context, Dispatch::Task task)
{
    if (!context)
        return task;
    return [guard = QPointer<const QObject>(context), task = std::move(task)] {
        if (guard)
            task();
    };
}

} // namespace

void Dispatch::main(Task task, const QObject *context)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        qWarning("Dispatch::main: no application object; task dropped");
        return;
    }
    QMetaObject::invokeMethod(app, boundTo(context, std::move(task)), Qt::QueuedConnection);
}

bool Dispatch::isMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

std::shared_ptr<Queue> Dispatch::mainQueue()
{
    static const std::shared_ptr<Queue> queue = std::make_shared<MainQueue>();
    return queue;
}

void Dispatch::background(Task task)
{
    QThreadPool::globalInstance()->start(std::move(task));
}

CancelHandle Dispatch::after(int ms, Task task, const QObject *context)
{
    const QObject *target = context ? context : QCoreApplication::instance();
    if (!target) {
        qWarning("Dispatch::after: no application object; task dropped");
        return {};
    }
    ms = std::max(ms, 0); // Qt refuses negative delays; run as soon as possible
    CancelHandle handle = CancelHandle::makePending();
    // A call dropped unrun (its context went first) ends as cancelled, so a
    // later cancel() reports that there was nothing left to stop.
    struct DropGuard {
        CancelHandle handle;
        ~DropGuard() { handle.cancel(); }
    };
    std::shared_ptr<DropGuard> guard(new DropGuard{handle});
    Task run = [guard, task = std::move(task)] {
        if (guard->handle.claimRun())
            task();
    };
    // Timers belong to a thread with an event loop, so start it on the target's
    // thread; the context then drops the timer if it is destroyed first.
    if (QThread::currentThread() == target->thread()) {
        QTimer::singleShot(ms, Qt::PreciseTimer, target, std::move(run));
    } else {
        QMetaObject::invokeMethod(
            const_cast<QObject *>(target),
            [ms, target, run = std::move(run)] { QTimer::singleShot(ms, Qt::PreciseTimer, target, run); },
            Qt::QueuedConnection);
    }
    return handle;
}

} // namespace fnd
