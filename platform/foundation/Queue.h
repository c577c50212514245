#pragma once

#include <QString>

#include <functional>

namespace fnd {

// A place where work runs: the main queue (the GUI thread) or a serial queue.
// Observers and callers name a queue to say on which thread their code runs.
class Queue {
public:
    using Task = std::function<void()>;

    virtual ~Queue() = default;

    // Runs the task later on this queue; returns at once.
    virtual void async(Task task) = 0;
    // True when the calling code is already running on this queue.
    virtual bool isCurrent() const = 0;
    virtual QString name() const = 0;
};

} // namespace fnd
