#pragma once

// An overlay clock the test moves on by hand: display times and delays are
// checked by advancing it, without waiting. Installed for its lifetime.

#include "ui/overlays/OverlayClock.h"

#include <algorithm>
#include <vector>

namespace overlays_test {

class ManualClock : public ui::OverlayClock {
public:
    ManualClock() { ui::OverlayClock::setCurrent(this); }
    ~ManualClock() override { ui::OverlayClock::setCurrent(nullptr); }

    double now() const override { return m_now; }

    // Moves time on, running what falls due on the way, in order.
    void advance(double seconds)
    {
        const double end = m_now + seconds;
        for (;;) {
            auto next = std::min_element(m_tasks.begin(), m_tasks.end(),
                                         [](const Pending &a, const Pending &b) { return a.due < b.due; });
            if (next == m_tasks.end() || next->due > end + 1e-9)
                break;
            Pending task = std::move(*next);
            m_tasks.erase(next);
            m_now = std::max(m_now, task.due);
            task.run();
        }
        m_now = end;
    }

protected:
    void runLater(double seconds, Task task) override { m_tasks.push_back({m_now + seconds, std::move(task)}); }

private:
    struct Pending {
        double due;
        Task run;
    };
    double m_now = 1000;
    std::vector<Pending> m_tasks;
};

} // namespace overlays_test
