#pragma once

#include <QObject>

namespace net {

class OperationQueue;

// One unit of work a queue runs: ready, then executing, then finished, once.
// Cancelling ends it early; work that has not started yet still finishes
// (through its failure path) without doing anything. A finished operation
// deletes itself once its callbacks have run; keep a QPointer to watch it.
// Main thread only.
class Operation : public QObject {
    Q_OBJECT
public:
    explicit Operation(QObject *parent = nullptr);
    ~Operation() override;

    // Runs the work now; does nothing unless ready.
    void start();
    virtual void cancel();

    bool isReady() const { return m_state == State::Ready; }
    bool isExecuting() const { return m_state == State::Executing; }
    bool isFinished() const { return m_state == State::Finished; }
    bool isCancelled() const { return m_cancelled; }

    // A process-wide serial number, for log lines that name the operation.
    quint64 identifier() const { return m_identifier; }

signals:
    void finished();
    // Emitted by cancel() while the operation has not started.
    void cancelledWhileReady();

protected:
    // Begins the work; the operation calls finish() when it is done, also
    // when it was cancelled before it could start.
    virtual void main() = 0;
    // Marks the operation finished, tells the queue and deletes it later.
    void finish();

private:
    enum class State { Ready, Executing, Finished };
    State m_state = State::Ready;
    bool m_cancelled = false;
    quint64 m_identifier;
};

} // namespace net
