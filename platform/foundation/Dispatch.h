#pragma once

#include "foundation/CancelHandle.h"
#include "foundation/Queue.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace fnd {

// Where work runs: later on the main (GUI) thread, on the shared background
// pool, or after a delay. Contexts bind a call to an object's life: a call
// whose context has been destroyed is dropped, never run.
class Dispatch {
public:
    using Task = std::function<void()>;

    // Queues the task on the main thread, even when called from it. A context
    // must be an object of the main thread.
    static void main(Task task, const QObject *context = nullptr);
    static bool isMainThread();
    // The main thread as a queue, for observers that name where they run.
    static std::shared_ptr<Queue> mainQueue();

    // Runs the task on the shared background pool.
    static void background(Task task);
    // Runs work on the pool, then hands its result to done on the main thread.
    // Called on the main thread; a context destroyed before done's turn (also
    // while the work runs) drops done.
    template <class Work, class Done>
    static void background(Work work, Done done, const QObject *context = nullptr);

    // Runs the task once, ms milliseconds from now, on the context's thread
    // (the main thread without a context).
    static CancelHandle after(int ms, Task task, const QObject *context = nullptr);
};

template <class Work, class Done>
void Dispatch::background(Work work, Done done, const QObject *context)
{
    // The guard is taken here, while the context surely lives. The pool thread
    // only carries it: the context may be freed by then, so it is read on the
    // main thread alone, where the context is destroyed.
    const bool bound = context != nullptr;
    const QPointer<const QObject> guard(context);
    background([work = std::move(work), done = std::move(done), bound, guard]() mutable {
        if constexpr (std::is_void_v<std::invoke_result_t<Work &>>) {
            work();
            Dispatch::main([done = std::move(done), bound, guard]() mutable {
                if (!bound || guard)
                    done();
            });
        } else {
            // shared_ptr: std::function needs a copyable task even for move-only results
            auto result = std::make_shared<std::invoke_result_t<Work &>>(work());
            Dispatch::main([done = std::move(done), result, bound, guard]() mutable {
                if (!bound || guard)
                    done(std::move(*result));
            });
        }
    });
}

} // namespace fnd
