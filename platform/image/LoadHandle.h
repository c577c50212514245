#pragma once

#include <functional>
#include <memory>

namespace img {

class ImageLoader;

// Refers to one load of ImageLoader. Copies share the load; a default handle
// refers to nothing. Main thread only.
class LoadHandle {
public:
    LoadHandle() = default;

    // True until the load has reported or been stopped.
    bool isActive() const;
    // Stops the load; its completion is told once, later, with the stage
    // Cancelled. Nothing happens once it has ended.
    void cancel() const;
    // Stops the load without telling its completion (the caller has moved on).
    void discard() const;

private:
    friend class ImageLoader;
    struct State {
        bool ended = false;
        // Stops the work; `report` says whether the completion is told.
        std::function<void(bool report)> stop;
    };
    explicit LoadHandle(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    void stop(bool report) const;

    std::shared_ptr<State> m_state;
};

} // namespace img
