#include "ui/controls/CircularProgressView.h"

#include "ui/Animation.h"
#include "ui/controls/ControlColors.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kRingFullPercent = 100;
// Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock.
constexpr int kRingTopAngle = 90 * 16;
constexpr int kRingFullSpan = 360 * 16;
constexpr double kRingTextScale = 0.3;

} // namespace

CircularProgressView::CircularProgressView(const Rect &frame)
    : View(frame), m_progressColor(controlcolors::tint()), m_trackColor(controlcolors::track())
{
    setBackgroundColor(Qt::transparent);
}

CircularProgressView::~CircularProgressView() = default;

void CircularProgressView::setPercent(double percent, bool animated)
{
    const double clamped = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, kRingFullPercent);
    m_percent = clamped;
    if (m_sweep)
        m_sweep->stop();
    if (!animated || Animation::completeImmediately() || clamped == m_shown) {
        show(clamped);
        return;
    }
    if (!m_sweep) {
        m_sweep = new QVariantAnimation(this);
        connect(m_sweep, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { show(value.toDouble()); });
    }
    m_sweep->setDuration(int(AnimationDuration * 1000));
    m_sweep->setStartValue(m_shown);
    m_sweep->setEndValue(clamped);
    m_sweep->start();
}

void CircularProgressView::show(double value)
{
    m_shown = value;
    setNeedsDisplay();
}

void CircularProgressView::setProgressColor(const QColor &color)
{
    m_progressColor = color;
    setNeedsDisplay();
}

void CircularProgressView::setTrackColor(const QColor &color)
{
    m_trackColor = color;
    setNeedsDisplay();
}

void CircularProgressView::setShowsText(bool on)
{
    m_showsText = on;
    setNeedsDisplay();
}

void CircularProgressView::setLineWidth(double width)
{
    m_lineWidth = std::max(0.0, width);
    setNeedsDisplay();
}

void CircularProgressView::drawRect(QPainter &painter, const Rect &)
{
    const QRectF b = bounds().toQRectF();
    const double side = std::min(b.width(), b.height());
    if (side <= m_lineWidth)
        return;
    const double inset = m_lineWidth / 2;
    const QRectF ring(b.center().x() - side / 2 + inset, b.center().y() - side / 2 + inset, side - m_lineWidth,
                      side - m_lineWidth);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    if (m_trackColor.alpha() > 0) {
        painter.setPen(QPen(m_trackColor, m_lineWidth));
        painter.drawEllipse(ring);
    }
    const int span = int(std::lround(kRingFullSpan * m_shown / kRingFullPercent));
    if (span > 0 && m_progressColor.alpha() > 0) {
        painter.setPen(QPen(m_progressColor, m_lineWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawArc(ring, kRingTopAngle, -span);
    }
    if (m_showsText) {
        QFont font = painter.font();
        font.setPixelSize(std::max(1, int(side * kRingTextScale)));
        painter.setFont(font);
        painter.setPen(m_progressColor);
        painter.drawText(b, Qt::AlignCenter, QStringLiteral("%1%").arg(int(m_percent)));
    }
}

} // namespace ui
