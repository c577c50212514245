#include "net/OperationQueue.h"

namespace net {

OperationQueue::OperationQueue(QObject *parent) : QObject(parent) {}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    m_maxConcurrent = std::max(1, count);
    startWaiting();
}

void OperationQueue::addOperation(Operation *operation)
{
    if (!operation || !operation->isReady())
        return;
    connect(operation, &Operation::finished, this, [this, operation] { operationFinished(operation); });
    connect(operation, &Operation::cancelledWhileReady, this, [this, operation] { startEarly(operation); });
    m_waiting.append(operation);
    startWaiting();
}

QList<Operation *> OperationQueue::operations() const
{
    QList<Operation *> out;
    for (const auto &list : {m_running, m_waiting}) {
        for (const QPointer<Operation> &operation : list) {
            if (operation)
                out.append(operation.data());
        }
    }
    return out;
}

void OperationQueue::cancelAllOperations()
{
    for (Operation *operation : operations())
        operation->cancel();
}

void OperationQueue::startWaiting()
{
    m_running.removeIf([](const QPointer<Operation> &o) { return !o || o->isFinished(); });
    m_waiting.removeIf([](const QPointer<Operation> &o) { return !o; });
    while (!m_waiting.isEmpty() && m_running.size() < m_maxConcurrent) {
        QPointer<Operation> next = m_waiting.takeFirst();
        m_running.append(next);
        next->start();
    }
}

void OperationQueue::operationFinished(Operation *operation)
{
    m_running.removeIf([operation](const QPointer<Operation> &o) { return o == operation; });
    m_waiting.removeIf([operation](const QPointer<Operation> &o) { return o == operation; });
    startWaiting();
}

void OperationQueue::startEarly(Operation *operation)
{
    if (!m_waiting.removeOne(operation))
        return;
    m_running.append(operation);
    operation->start();
}

} // namespace net
