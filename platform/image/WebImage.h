#pragma once

#include "ui/controls/AnimatedImage.h"
#include "ui/controls/Image.h"

#include <QByteArray>

#include <vector>

namespace img {

// A picture as the remote-image loader delivers it: an Image (it sizes and
// draws like any other) that also keeps the animated data it was decoded
// from. An animated picture is an evenly timed animated Image of all its
// frames over the sum of their durations, so a plain image view plays it;
// AnimatedImageView plays the frames with their own durations. Passing it
// where an Image is expected keeps the picture and drops the extra data.
class WebImage : public ui::Image {
public:
    enum class AnimatedType { None, Gif, Other };

    WebImage() = default;
    // A still picture, with no animated data.
    explicit WebImage(const ui::Image &still) : ui::Image(still) {}

    // The bytes of a picture file, at `scale` pixels per point. A null image
    // when they hold no picture, or one too large to decode safely.
    static WebImage decode(const QByteArray &data, double scale = 1);

    AnimatedType animatedType() const;
    bool isAnimatedGif() const { return animatedType() == AnimatedType::Gif; }
    // The decoded frames of an animated picture (none for a still one).
    const ui::AnimatedImage &animatedImage() const { return m_animated; }
    int frameCount() const { return m_animated.frameCount(); }
    const std::vector<ui::Image> &frameImages() const { return m_animated.frames(); }
    const std::vector<double> &frameDurations() const { return m_animated.frameDurations(); }
    // The bytes an animated picture was decoded from (empty for a still one).
    const QByteArray &animatedData() const { return m_animated.data(); }

    // The same picture at another scale: animated data decoded again, a
    // still picture's pixels relabelled.
    WebImage rescaled(double scale) const;
    // A still picture's pixels converted to the format the screen paints
    // fastest, so the first paint does not convert them.
    WebImage preparedForDisplay() const;

    // Bytes of decoded pixels held, frames included.
    qint64 cost() const;

    // Decoded pixels beyond this are refused (a small file may claim a huge
    // canvas, or thousands of frames).
    static constexpr qint64 MaxDecodedBytes = 128ll << 20;

private:
    static WebImage fromAnimation(const ui::AnimatedImage &animated);

    ui::AnimatedImage m_animated;
};

} // namespace img
