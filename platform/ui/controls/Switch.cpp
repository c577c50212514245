#include "ui/controls/Switch.h"

#include "ui/Animation.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/controls/ControlColors.h"

#include <QPointer>

#include <cmath>

namespace ui {

namespace {
constexpr double kThumbInset = 2;
constexpr double kBorderWidth = 1.5;
// A finger that moves this far is dragging the knob, not tapping.
constexpr double kDragThreshold = 4;
} // namespace

Switch::Switch(const Rect &frame)
    : Control(Rect(frame.origin, DefaultSize)), m_onTint(controlcolors::switchOn()),
      m_tint(controlcolors::switchOffBorder())
{
    m_track = new View(Rect(Point(), DefaultSize));
    m_track->setUserInteractionEnabled(false);
    m_track->setCornerRadius(DefaultSize.height / 2);
    m_track->setBorderWidth(kBorderWidth);
    addSubview(m_track);

    m_thumb = new View(thumbFrame(false));
    m_thumb->setUserInteractionEnabled(false);
    m_thumb->setCornerRadius(m_thumb->frame().height() / 2);
    m_thumb->setShadowOpacity(0.25);
    m_thumb->setShadowOffset({0, 2});
    m_thumb->setShadowRadius(2);
    addSubview(m_thumb);
    applyLook(false);
}

Switch::~Switch() = default;

Rect Switch::thumbFrame(bool on) const
{
    const double side = DefaultSize.height - 2 * kThumbInset;
    return {on ? DefaultSize.width - kThumbInset - side : kThumbInset, kThumbInset, side, side};
}

void Switch::applyLook(bool on)
{
    m_track->setBackgroundColor(on ? m_onTint : m_contrast);
    m_track->setBorderColor(on ? m_onTint : m_tint);
    m_thumb->setBackgroundColor(m_thumbTint);
    m_thumb->setFrame(thumbFrame(on));
}

void Switch::setOn(bool on, bool animated)
{
    if (on == m_on)
        return;
    m_on = on;
    if (animated)
        Animation::animate(AnimationDuration, [this] { applyLook(m_on); });
    else
        Animation::performWithoutAnimation([this] { applyLook(m_on); });
}

void Switch::setOnCallingHandler(bool on, bool animated)
{
    if (on == m_on)
        return;
    setOn(on, animated);
    callChangeHandler();
}

void Switch::callChangeHandler()
{
    // A copy: the handler may replace itself or free the switch's owner.
    const ChangeHandler handler = m_changeHandler;
    const std::any parameter = m_parameter;
    if (handler)
        handler(this, parameter);
}

void Switch::setContrastColor(const QColor &color)
{
    m_contrast = color;
    applyLook(m_on);
}

void Switch::setOnTintColor(const QColor &color)
{
    m_onTint = color;
    applyLook(m_on);
}

void Switch::setTintColor(const QColor &color)
{
    m_tint = color;
    applyLook(m_on);
}

void Switch::setThumbTintColor(const QColor &color)
{
    m_thumbTint = color;
    applyLook(m_on);
}

Size Switch::sizeThatFits(const Size &) const
{
    return DefaultSize;
}

void Switch::layoutSubviews()
{
    // The switch keeps its size; extra room is left around it.
    m_track->setFrame(Rect(Point(), DefaultSize));
}

void Switch::stateDidChange()
{
    setAlpha(isEnabled() ? 1.0 : 0.5);
}

bool Switch::beginTrackingWithTouch(const Touch &touch, const Event &)
{
    m_startX = touch.locationInView(this).x;
    m_dragged = false;
    return true;
}

bool Switch::continueTrackingWithTouch(const Touch &touch, const Event &)
{
    const double x = touch.locationInView(this).x;
    if (std::abs(x - m_startX) > kDragThreshold)
        m_dragged = true;
    if (m_dragged) {
        // The knob shows the side the finger is on.
        const bool side = x > DefaultSize.width / 2;
        Animation::animate(AnimationDuration / 2, [this, side] { m_thumb->setFrame(thumbFrame(side)); });
    }
    return true;
}

void Switch::endTrackingWithTouch(const Touch *touch, const Event &)
{
    bool target = m_on;
    if (m_dragged && touch)
        target = touch->locationInView(this).x > DefaultSize.width / 2;
    else if (isTouchInside())
        target = !m_on;
    if (target != m_on) {
        setOn(target, true);
        QPointer<Switch> alive(this);
        sendActionsForControlEvents(ValueChanged);
        if (alive)
            callChangeHandler();
    } else {
        Animation::animate(AnimationDuration, [this] { applyLook(m_on); });
    }
}

void Switch::cancelTrackingWithEvent(const Event *)
{
    Animation::animate(AnimationDuration, [this] { applyLook(m_on); });
}

bool Switch::yieldsToSuperviewRecognizer(GestureRecognizer &recognizer) const
{
    if (qobject_cast<PanGestureRecognizer *>(&recognizer) || qobject_cast<SwipeGestureRecognizer *>(&recognizer))
        return false;
    return Control::yieldsToSuperviewRecognizer(recognizer);
}

} // namespace ui
