#include "widgets/GPLoadingButton.h"

#include "ui/LayerAnimation.h"
#include "ui/text/Label.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPressedTitleAlpha = 0.25;
constexpr double kDotCornerRadius = 4;
// Dot j starts this many degrees behind dot 0, which starts at the top.
constexpr double kTrailStartDegrees = 270;
constexpr double kTrailStepDegrees = 4;
// The trail's arc ends at the angle 360 read as radians, not degrees, so
// each dot runs some 57 turns in the 30 seconds: about two a second.
constexpr double kTrailEndAngle = 360;
// Keyframes per turn of the rim.
constexpr int kPointsPerTurn = 48;
const QColor kDarkGray = QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3);

} // namespace

GPLoadingButton::GPLoadingButton(const ui::Rect &frame)
    : ui::Button(Type::Custom, frame)
{
    m_rotatorColor = kDarkGray;
    setCornerRadius(frame.width() / 2);
    addTarget(ui::TouchDown, this, [this] { touchedDown(); });
    addTarget(ui::TouchUpInside, this, [this] { touchedUpInside(); });
}

double GPLoadingButton::degreesToRadians(double degrees)
{
    return degrees / 180 * std::numbers::pi;
}

void GPLoadingButton::touchedDown()
{
    titleLabel()->setAlpha(kPressedTitleAlpha);
}

void GPLoadingButton::touchedUpInside()
{
    if (m_activityViewArray.empty())
        startActivity();
    setUserInteractionEnabled(false);
    titleLabel()->setAlpha(1);
}

void GPLoadingButton::startActivity()
{
    for (int k = 1; k <= DotCount; ++k) {
        auto *dot = new ui::View(ui::Rect(0, 0, DotSize, DotSize));
        dot->setCornerRadius(kDotCornerRadius);
        dot->setBackgroundColor(m_rotatorColor);
        dot->setAlpha(1.0 / (k + 0.5));
        m_activityViewArray.push_back(dot);
    }
    for (int j = 0; j < int(m_activityViewArray.size()); ++j) {
        ui::View *dot = m_activityViewArray[size_t(j)];
        insertSubviewAtIndex(dot, j);
        animateDot(dot, j);
    }
}

// The 30-second arc as one turn repeated at the arc's own angular speed: the
// same motion, without holding 57 turns of keyframes for each of 899 dots.
void GPLoadingButton::animateDot(ui::View *dot, int position)
{
    const ui::Rect b = bounds();
    const double radius = b.width() / 2;
    const ui::Point centre(b.x() + radius, b.y() + radius);
    const double start = degreesToRadians(kTrailStartDegrees - kTrailStepDegrees * position);
    const double speed = (kTrailEndAngle - start) / TrailDuration;

    ui::LayerAnimation turn;
    turn.property = ui::LayerAnimation::Property::Position;
    for (int i = 0; i <= kPointsPerTurn; ++i) {
        const double angle = start + 2 * std::numbers::pi * i / kPointsPerTurn;
        turn.points.push_back({centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius});
    }
    turn.duration = 2 * std::numbers::pi / speed;
    turn.curve = ui::AnimationCurve::Linear;
    turn.repeatCount = HUGE_VAL;
    turn.removedOnCompletion = false;
    dot->addAnimation(turn, DotAnimationKey);
}

void GPLoadingButton::stopActivity()
{
    for (ui::View *dot : m_activityViewArray) {
        dot->removeAllAnimations();
        dot->removeFromSuperview();
    }
    m_activityViewArray.clear();
    setUserInteractionEnabled(true);
}
