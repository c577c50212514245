#pragma once

#include <QElapsedTimer>

namespace media {

// The wall clock that paces a movie without sound output: movie time that
// runs while started and stands still while paused or stalled.
class MovieClock {
public:
    double time() const;
    bool isRunning() const { return m_running; }
    void start();
    void pause();
    void setTime(double seconds);

private:
    QElapsedTimer m_timer;
    double m_base = 0;
    bool m_running = false;
};

} // namespace media
