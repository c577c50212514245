#include "ui/controls/ImageView.h"

#include "ui/ContentMode.h"
#include "ui/RoundedImageCache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace ui {

namespace {
// The platform's frame time for a sequence without a duration.
constexpr double kDefaultFrameTime = 1.0 / 30;

std::vector<double> evenEnds(size_t count, double duration)
{
    const double each = duration > 0 ? duration / double(count) : kDefaultFrameTime;
    std::vector<double> ends;
    ends.reserve(count);
    for (size_t i = 1; i <= count; ++i)
        ends.push_back(each * double(i));
    return ends;
}
} // namespace

ImageView::ImageView(const Rect &frame) : View(frame)
{
    init();
}

ImageView::ImageView(const Image &image) : View(Rect(Point(), image.size()))
{
    init();
    setImage(image);
}

ImageView::~ImageView() = default;

void ImageView::init()
{
    setUserInteractionEnabled(false);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

void ImageView::setImage(const Image &image)
{
    const Size before = intrinsicContentSize();
    const bool wasPlayingSequence = m_playing && m_sequence.fromAnimationImages;
    m_image = image;
    m_animated = {};
    if (!wasPlayingSequence) {
        if (image.isAnimated() && !image.frames().empty())
            play({image.frames(), evenEnds(image.frames().size(), image.duration()), 0});
        else
            stopAnimating();
    }
    if (!(before == intrinsicContentSize()))
        invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(const Image &image)
{
    m_highlightedImage = image;
    if (m_highlighted)
        setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    // A running sequence switches to the highlighted sequence and back.
    if (m_playing && m_sequence.fromAnimationImages)
        startAnimating();
    setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<Image> images)
{
    m_animationImages = std::move(images);
    if (m_animationImages.empty() && m_playing && m_sequence.fromAnimationImages)
        stopAnimating();
}

void ImageView::setHighlightedAnimationImages(std::vector<Image> images)
{
    m_highlightedAnimationImages = std::move(images);
}

ImageView::Sequence ImageView::currentSequence() const
{
    const std::vector<Image> &frames = m_highlighted && !m_highlightedAnimationImages.empty()
                                           ? m_highlightedAnimationImages
                                           : m_animationImages;
    if (!frames.empty())
        return {frames, evenEnds(frames.size(), m_animationDuration), m_repeatCount, true};
    if (!m_animated.isNull()) {
        Sequence s{m_animated.frames(), {}, m_animated.loopCount()};
        double end = 0;
        for (double d : m_animated.frameDurations())
            s.ends.push_back(end += d);
        return s;
    }
    if (m_image.isAnimated() && !m_image.frames().empty())
        return {m_image.frames(), evenEnds(m_image.frames().size(), m_image.duration()), 0};
    return {};
}

void ImageView::startAnimating()
{
    Sequence s = currentSequence();
    if (s.frames.empty())
        return;
    play(std::move(s));
}

void ImageView::stopAnimating()
{
    m_timer.stop();
    if (!m_playing)
        return;
    m_playing = false;
    m_frameIndex = -1;
    m_sequence = {};
    setNeedsDisplay();
}

void ImageView::setAnimatedImage(const AnimatedImage &animated)
{
    const Size before = intrinsicContentSize();
    m_animated = animated;
    m_image = {};
    m_animationImages.clear();
    stopAnimating();
    if (animated.frameCount() > 1)
        startAnimating();
    if (!(before == intrinsicContentSize()))
        invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void ImageView::play(Sequence sequence)
{
    m_sequence = std::move(sequence);
    m_playing = true;
    m_frameIndex = -1;
    m_clock.start();
    tick();
}

void ImageView::tick()
{
    if (!m_playing || m_sequence.frames.empty())
        return;
    const double total = m_sequence.ends.back();
    const double elapsed = m_clock.nsecsElapsed() / 1e9;
    if (total <= 0 || (m_sequence.repeatCount > 0 && elapsed >= total * m_sequence.repeatCount)) {
        stopAnimating();
        return;
    }
    const double t = std::fmod(elapsed, total);
    const auto it = std::upper_bound(m_sequence.ends.begin(), m_sequence.ends.end(), t);
    const int index = std::min(int(it - m_sequence.ends.begin()), int(m_sequence.frames.size()) - 1);
    if (index != m_frameIndex) {
        m_frameIndex = index;
        setNeedsDisplay();
    }
    // Wake up when this frame's time is over.
    const double remaining = m_sequence.ends[size_t(index)] - t;
    if (window())
        m_timer.start(std::max(1, int(std::ceil(remaining * 1000))));
}

void ImageView::didMoveToWindow()
{
    // Off screen nobody sees the frames: sleep until back in a window.
    if (!window())
        m_timer.stop();
    else if (m_playing)
        tick();
}

Image ImageView::stillImage() const
{
    if (m_highlighted && !m_highlightedImage.isNull())
        return m_highlightedImage;
    if (m_image.isNull() && !m_animated.isNull())
        return m_animated.frames().front();
    return m_image;
}

Image ImageView::displayedImage() const
{
    if (m_playing && m_frameIndex >= 0 && size_t(m_frameIndex) < m_sequence.frames.size())
        return m_sequence.frames[size_t(m_frameIndex)];
    return stillImage();
}

int ImageView::currentFrameIndex() const
{
    return m_playing ? m_frameIndex : -1;
}

Size ImageView::intrinsicContentSize() const
{
    const Image shown = stillImage();
    if (shown.isNull())
        return {NoIntrinsicMetric, NoIntrinsicMetric};
    return shown.size();
}

Size ImageView::sizeThatFits(const Size &) const
{
    return stillImage().size();
}

void ImageView::drawRect(QPainter &painter, const Rect &)
{
    const Image shown = displayedImage();
    if (shown.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    shown.draw(painter, rectForContentMode(contentMode(), shown.size(), bounds()));
}

bool ImageView::drawsContent() const
{
    // A subclass may draw more than the picture.
    return typeid(*this) != typeid(ImageView) || !displayedImage().isNull();
}

void ImageView::drawRoundedContent(QPainter &painter, const Rect &rect, const Rect &clip, double radius)
{
    const Image shown = displayedImage();
    if (shown.isNull())
        return;
    const Rect target = rectForContentMode(contentMode(), shown.size(), bounds());
    if (!RoundedImageCache::shared().draw(painter, shown, target, clip, radius))
        View::drawRoundedContent(painter, rect, clip, radius);
}

} // namespace ui
