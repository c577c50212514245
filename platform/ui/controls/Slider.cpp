#include "ui/controls/Slider.h"

#include "ui/Animation.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/controls/ControlColors.h"
#include "ui/controls/ImageView.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kTrackHeight = 2;
// The thumb is easier to catch than it looks.
constexpr double kThumbTouchMargin = 10;
} // namespace

Slider::Slider(const Rect &frame)
    : Control(frame), m_minTint(controlcolors::tint()), m_maxTint(controlcolors::track())
{
    m_maxTrack = new ImageView();
    m_minTrack = new ImageView();
    m_thumb = new ImageView();
    for (View *v : {m_maxTrack, m_minTrack}) {
        v->setUserInteractionEnabled(false);
        addSubview(v);
    }
    m_thumb->setBorderColor(controlcolors::thumbBorder());
    m_thumb->setShadowOffset({0, 2});
    m_thumb->setShadowRadius(2);
    addSubview(m_thumb);
    updateTrackLook();
    updateThumbLook();
}

Slider::~Slider() = default;

void Slider::setValue(double value, bool animated)
{
    const double clamped = std::clamp(value, m_min, std::max(m_min, m_max));
    if (clamped == m_value)
        return;
    m_value = clamped;
    if (animated) {
        Animation::animate(AnimationDuration, [this] {
            setNeedsLayout();
            layoutIfNeeded();
        });
    } else {
        setNeedsLayout();
    }
}

void Slider::setMinimumValue(double value)
{
    m_min = value;
    m_max = std::max(m_max, m_min);
    setValue(m_value);
    setNeedsLayout();
}

void Slider::setMaximumValue(double value)
{
    m_max = value;
    m_min = std::min(m_min, m_max);
    setValue(m_value);
    setNeedsLayout();
}

void Slider::setMinimumTrackTintColor(const QColor &color)
{
    m_minTint = color;
    updateTrackLook();
}

void Slider::setMaximumTrackTintColor(const QColor &color)
{
    m_maxTint = color;
    updateTrackLook();
}

void Slider::setMinimumTrackImage(const Image &image, ControlStates state)
{
    if (image.isNull())
        m_minTrackImages.erase(state);
    else
        m_minTrackImages[state] = image;
    updateTrackLook();
    setNeedsLayout();
}

Image Slider::minimumTrackImage(ControlStates state) const
{
    auto it = m_minTrackImages.find(state);
    return it == m_minTrackImages.end() ? Image() : it->second;
}

void Slider::setMaximumTrackImage(const Image &image, ControlStates state)
{
    if (image.isNull())
        m_maxTrackImages.erase(state);
    else
        m_maxTrackImages[state] = image;
    updateTrackLook();
    setNeedsLayout();
}

Image Slider::maximumTrackImage(ControlStates state) const
{
    auto it = m_maxTrackImages.find(state);
    return it == m_maxTrackImages.end() ? Image() : it->second;
}

Image Slider::imageFor(const std::map<ControlStates, Image> &images, ControlStates state)
{
    auto it = images.find(state);
    if (it == images.end())
        it = images.find(ControlStateNormal);
    return it == images.end() ? Image() : it->second;
}

void Slider::updateTrackLook()
{
    const std::pair<ImageView *, Image> tracks[] = {{m_minTrack, imageFor(m_minTrackImages, state())},
                                                    {m_maxTrack, imageFor(m_maxTrackImages, state())}};
    for (const auto &[track, image] : tracks) {
        track->setImage(image);
        track->setCornerRadius(image.isNull() ? kTrackHeight / 2 : 0);
    }
    m_minTrack->setBackgroundColor(m_minTrack->image().isNull() ? m_minTint : QColor());
    m_maxTrack->setBackgroundColor(m_maxTrack->image().isNull() ? m_maxTint : QColor());
}

void Slider::setThumbTintColor(const QColor &color)
{
    m_thumbTint = color;
    updateThumbLook();
}

void Slider::setThumbImage(const Image &image, ControlStates state)
{
    if (image.isNull())
        m_thumbImages.erase(state);
    else
        m_thumbImages[state] = image;
    updateThumbLook();
    setNeedsLayout();
}

Image Slider::thumbImage(ControlStates state) const
{
    auto it = m_thumbImages.find(state);
    return it == m_thumbImages.end() ? Image() : it->second;
}

Image Slider::currentThumbImage() const
{
    const Image exact = thumbImage(state());
    return exact.isNull() ? thumbImage(ControlStateNormal) : exact;
}

void Slider::updateThumbLook()
{
    const Image image = currentThumbImage();
    m_thumb->setImage(image);
    const bool round = image.isNull();
    m_thumb->setBackgroundColor(round ? m_thumbTint : QColor());
    m_thumb->setCornerRadius(round ? DefaultThumbSide / 2 : 0);
    m_thumb->setBorderWidth(round ? 0.5 : 0);
    m_thumb->setShadowOpacity(round ? 0.25 : 0);
}

Size Slider::thumbSize() const
{
    const Image image = currentThumbImage();
    return image.isNull() ? Size(DefaultThumbSide, DefaultThumbSide) : image.size();
}

Rect Slider::trackRectForBounds(const Rect &b) const
{
    const Image picture = imageFor(m_maxTrackImages, state());
    const double height = picture.isNull() ? kTrackHeight : picture.size().height;
    return {b.x(), b.y() + (b.height() - height) / 2, b.width(), height};
}

Rect Slider::thumbRectForBounds(const Rect &b, const Rect &track, double value) const
{
    const Size thumb = thumbSize();
    const double span = m_max - m_min;
    const double fraction = span > 0 ? (value - m_min) / span : 0;
    const double x = track.x() + (track.width() - thumb.width) * fraction;
    return {x, b.y() + (b.height() - thumb.height) / 2, thumb.width, thumb.height};
}

void Slider::layoutSubviews()
{
    const Rect b = bounds();
    const Rect track = trackRectForBounds(b);
    const Rect thumb = thumbRectForBounds(b, track, m_value);
    const double split = std::clamp(thumb.midX(), track.minX(), track.maxX());
    m_minTrack->setFrame({track.x(), track.y(), split - track.x(), track.height()});
    m_maxTrack->setFrame({split, track.y(), track.maxX() - split, track.height()});
    m_thumb->setFrame(thumb);
}

Size Slider::sizeThatFits(const Size &size) const
{
    return {size.width, std::max(DefaultHeight, thumbSize().height)};
}

Size Slider::intrinsicContentSize() const
{
    return {NoIntrinsicMetric, std::max(DefaultHeight, thumbSize().height)};
}

void Slider::stateDidChange()
{
    updateTrackLook();
    updateThumbLook();
    setNeedsLayout();
    setAlpha(isEnabled() ? 1.0 : 0.5);
}

double Slider::valueForX(double x) const
{
    const Rect b = bounds();
    const Rect track = trackRectForBounds(b);
    const double travel = track.width() - thumbSize().width;
    if (travel <= 0)
        return m_min;
    const double fraction = std::clamp((x - track.x() - thumbSize().width / 2) / travel, 0.0, 1.0);
    return m_min + fraction * (m_max - m_min);
}

bool Slider::beginTrackingWithTouch(const Touch &touch, const Event &)
{
    const Rect b = bounds();
    const Rect thumb = thumbRectForBounds(b, trackRectForBounds(b), m_value);
    const Point p = touch.locationInView(this);
    if (!thumb.insetBy(-kThumbTouchMargin, -kThumbTouchMargin).contains(p))
        return false;
    m_grabOffset = p.x - thumb.midX();
    m_valueAtStart = m_value;
    return true;
}

bool Slider::continueTrackingWithTouch(const Touch &touch, const Event &)
{
    const double before = m_value;
    setValue(valueForX(touch.locationInView(this).x - m_grabOffset));
    layoutIfNeeded();
    if (m_continuous && m_value != before)
        sendActionsForControlEvents(ValueChanged);
    return true;
}

void Slider::endTrackingWithTouch(const Touch *, const Event &)
{
    if (!m_continuous && m_value != m_valueAtStart)
        sendActionsForControlEvents(ValueChanged);
}

void Slider::cancelTrackingWithEvent(const Event *)
{
    if (!m_continuous && m_value != m_valueAtStart)
        sendActionsForControlEvents(ValueChanged);
}

bool Slider::yieldsToSuperviewRecognizer(GestureRecognizer &recognizer) const
{
    if (qobject_cast<PanGestureRecognizer *>(&recognizer) || qobject_cast<SwipeGestureRecognizer *>(&recognizer))
        return false;
    return Control::yieldsToSuperviewRecognizer(recognizer);
}

} // namespace ui
