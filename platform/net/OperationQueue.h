#pragma once

#include "net/Operation.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace net {

// Runs operations in the order they were added, at most a set number at
// once. An operation cancelled while it waits runs at once, so its failure
// is not held back behind the transfers ahead of it. Main thread only.
class OperationQueue : public QObject {
    Q_OBJECT
public:
    explicit OperationQueue(QObject *parent = nullptr);

    // At least 1; the default is 4.
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const { return m_maxConcurrent; }

    // The queue takes the operation and starts it when there is room.
    void addOperation(Operation *operation);
    // Waiting and running operations.
    QList<Operation *> operations() const;
    int operationCount() const { return int(operations().size()); }
    void cancelAllOperations();

private:
    void startWaiting();
    void operationFinished(Operation *operation);
    void startEarly(Operation *operation);

    int m_maxConcurrent = 4;
    QList<QPointer<Operation>> m_waiting;
    QList<QPointer<Operation>> m_running;
};

} // namespace net
