#pragma once

#include "ui/controls/Image.h"

#include <QByteArray>

#include <vector>

namespace ui {

// The frames of an animated picture (a GIF) with the time each one shows,
// as decoded from its data. Image views play it with its own timing; other
// code turns it into an evenly timed animated Image.
class AnimatedImage {
public:
    AnimatedImage() = default;

    // Every frame of the data with its delay. Delays under 11 ms (including
    // none) are shown for 100 ms, as picture viewers do with such files. A
    // still picture gives one frame; unreadable data gives no frames.
    static AnimatedImage decode(const QByteArray &data, double scale = 1);
    static AnimatedImage fromFile(const QString &path, double scale = 1);

    bool isNull() const { return m_frames.empty(); }
    int frameCount() const { return int(m_frames.size()); }
    const std::vector<Image> &frames() const { return m_frames; }
    // Seconds per frame, one per frame.
    const std::vector<double> &frameDurations() const { return m_durations; }
    double totalDuration() const;
    // Times the animation plays; 0 means forever.
    int loopCount() const { return m_loopCount; }
    // "gif" and so on, lower case, as the data said.
    const QByteArray &format() const { return m_format; }
    bool isGif() const { return m_format == "gif"; }
    // The data it was decoded from.
    const QByteArray &data() const { return m_data; }

    // The frames in order over the total duration (an empty animation of
    // duration 0 when there are no frames).
    Image toImage() const;

    static constexpr double MinimumFrameDelay = 0.011;
    static constexpr double DefaultFrameDelay = 0.1;

private:
    std::vector<Image> m_frames;
    std::vector<double> m_durations;
    int m_loopCount = 0;
    QByteArray m_format;
    QByteArray m_data;
};

} // namespace ui
