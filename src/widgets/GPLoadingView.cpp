#include "widgets/GPLoadingView.h"

#include "foundation/Timer.h"
#include "ui/Animation.h"
#include "ui/LayerAnimation.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kRingStartAngle = 0.19634955f; // pi / 16
constexpr float kRingEndAngle = 5.497787f;     // 7 pi / 4
constexpr double kInnerRadiusDivisor = 1.05;
constexpr int kRingSubdivisions = 240;
constexpr double kSpinRepeatCount = 2147483648.0;
constexpr double kClearRed = 255;
constexpr double kSolidRed = 190;

QColor ringColor(double t)
{
    return QColor::fromRgbF(float((kSolidRed * t + kClearRed * (1 - t)) / 255), 0, 0, float(t));
}

// Scales the corners about their mean.
QPolygonF scaledAboutMiddle(const QPolygonF &quad, double scale)
{
    QPointF middle;
    for (const QPointF &p : quad)
        middle += p;
    middle /= quad.size();
    QPolygonF scaled;
    for (const QPointF &p : quad)
        scaled << middle + (p - middle) * scale;
    return scaled;
}

} // namespace

GPLoadingView::GPLoadingView(const ui::Rect &frame)
    : ui::Button(Type::Custom, frame)
{
    setBackgroundColor(Qt::transparent);
}

void GPLoadingView::setAnglePer(double anglePer)
{
    m_anglePer = anglePer;
    setNeedsDisplay();
}

void GPLoadingView::startAnimation()
{
    if (m_isAnimating) {
        stopAnimation();
        removeAllAnimations();
    }
    m_isAnimating = true;
    m_anglePer = 0;
    stopTimer();
    m_timer = new fnd::Timer(this);
    m_timer->start(int(TickSeconds * 1000), true, [this] { step(); });
}

void GPLoadingView::step()
{
    setAnglePer(m_anglePer + StepPerTick);
    if (m_anglePer < 1)
        return;
    setAnglePer(1);
    stopTimer();
    addAnimation(ui::LayerAnimation::rotation(0, 2 * std::numbers::pi, TurnDuration, kSpinRepeatCount),
                 SpinAnimationKey);
}

void GPLoadingView::stopTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    m_timer->deleteLater();
    m_timer = nullptr;
}

void GPLoadingView::stopAnimation()
{
    m_isAnimating = false;
    stopTimer();
    const QPointer<GPLoadingView> self(this);
    ui::Animation::animate(FadeDuration, [this] { setAlpha(0); },
                           [self](bool) {
                               if (!self)
                                   return;
                               self->setAnglePer(0);
                               self->removeAllAnimations();
                               self->setAlpha(1);
                           });
}

void GPLoadingView::drawRect(QPainter &painter, const ui::Rect &)
{
    if (m_anglePer < 0)
        m_anglePer = 0;
    const ui::Rect b = bounds();
    const double r = std::min(b.width(), b.height()) / 2;
    const ui::Point centre(b.x() + r, b.y() + r);
    drawGradientInContext(
        painter, kRingStartAngle, kRingEndAngle, [r](double) { return r / kInnerRadiusDivisor; },
        [r](double) { return r; }, ringColor, kRingSubdivisions, centre, 1);
}

ui::Point GPLoadingView::pointForTrapezoidWithAngle(double angle, double radius, const ui::Point &center)
{
    return {center.x + std::cos(angle) * radius, center.y + std::sin(angle) * radius};
}

void GPLoadingView::drawGradientInContext(QPainter &context, float startAngle, float endAngle,
                                          const RadiusBlock &intRadius, const RadiusBlock &outRadius,
                                          const ColorBlock &colorBlock, int subdivisions, const ui::Point &center,
                                          float scale)
{
    if (subdivisions <= 0)
        return;
    context.save();
    context.setRenderHint(QPainter::Antialiasing);
    const double sweep = double(endAngle) - double(startAngle);
    ui::Point inner = pointForTrapezoidWithAngle(startAngle, intRadius(0), center);
    ui::Point outer = pointForTrapezoidWithAngle(startAngle, outRadius(0), center);
    const ui::Point firstInner = inner, firstOuter = outer;
    QPainterPath innerEdge(inner.toQPointF()), outerEdge(outer.toQPointF());

    for (int i = 0; i < subdivisions; ++i) {
        const double t = double(i) / subdivisions;
        const double nextAngle = startAngle + sweep * t + sweep / subdivisions;
        const double nextFraction = t + 1.0 / subdivisions;
        const ui::Point nextInner = pointForTrapezoidWithAngle(nextAngle, intRadius(nextFraction), center);
        const ui::Point nextOuter = pointForTrapezoidWithAngle(nextAngle, outRadius(nextFraction), center);
        QPolygonF quad;
        quad << inner.toQPointF() << nextInner.toQPointF() << nextOuter.toQPointF() << outer.toQPointF();
        const QColor color = colorBlock(t);
        QPen pen(color, 1);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(0);
        context.setPen(pen);
        context.setBrush(color);
        context.drawPolygon(scaledAboutMiddle(quad, scale));
        innerEdge.lineTo(nextInner.toQPointF());
        outerEdge.lineTo(nextOuter.toQPointF());
        inner = nextInner;
        outer = nextOuter;
    }

    // A width of 0 is the thinnest line the device draws.
    QPen edge(Qt::black, 0);
    edge.setJoinStyle(Qt::RoundJoin);
    context.setPen(edge);
    context.setBrush(Qt::NoBrush);
    context.drawPath(innerEdge);
    context.drawPath(outerEdge);
    context.drawLine(inner.toQPointF(), outer.toQPointF());
    context.drawLine(firstInner.toQPointF(), firstOuter.toQPointF());
    context.restore();
}
