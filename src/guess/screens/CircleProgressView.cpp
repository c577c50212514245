/*
 * Draws a ring gauge with a percentage label inside it. The setters store a value and then either
 * request a repaint, for what drawRect() paints, or pass the value on to the label, which draws
 * itself. The ring width matters to both sides: it sets the pen and radius in drawRect() and the
 * label's inset, which layoutSubviews() applies again when the bounds change.
 */
#include "guess/screens/CircleProgressView.h"

#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// arg() replaces the %1 and leaves the last percent sign as it is, so 0.8 reads "80%".
const QString kCircleTextFormat = QStringLiteral("胜率\n%1%");
const QColor kCircleRingColor = QColor(Qt::gray);
const QColor kCircleArcColor = QColor(Qt::white);
const QColor kCircleTextColor = QColor(Qt::lightGray);
// QPainter's arcs count sixteenths of a degree, anticlockwise from three o'clock.
constexpr int kCircleTop = 90 * 16;
constexpr int kCircleFullTurn = 360 * 16;

} // namespace

CircleProgressView::CircleProgressView(const ui::Rect &frame)
    : ui::View(frame), m_progressBgColor(kCircleRingColor), m_progressColor(kCircleArcColor),
      m_textColor(kCircleTextColor), m_textFont(ui::Font::systemFont(DefaultFontSize))
{
    setBackgroundColor(Qt::transparent);
    m_textLabel = new ui::Label(bounds());
    m_textLabel->setTextAlignment(ui::TextAlignment::Center);
    m_textLabel->setNumberOfLines(0);
    m_textLabel->setBackgroundColor(Qt::transparent);
    m_textLabel->setTextColor(m_textColor);
    m_textLabel->setFont(m_textFont);
    addSubview(m_textLabel);
    // These two setters use m_textLabel, so they must come after the label has been created.
    setProgressWidth(DefaultWidth);
    setProgress(DefaultProgress);
}

CircleProgressView::~CircleProgressView() = default;

void CircleProgressView::setProgressBgColor(const QColor &color)
{
    m_progressBgColor = color;
    setNeedsDisplay();
}

void CircleProgressView::setProgressColor(const QColor &color)
{
    m_progressColor = color;
    setNeedsDisplay();
}

void CircleProgressView::setProgressWidth(double width)
{
    m_progressWidth = width;
    m_textLabel->setFrame(bounds().insetBy(width, width));
    setNeedsDisplay();
}

void CircleProgressView::setProgress(double progress)
{
    // NaN is caught first because std::clamp would hand it back unchanged, and it would then reach
    // the rounding in drawRect().
    m_progress = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    m_textLabel->setText(kCircleTextFormat.arg(QString::asprintf("%.0f", m_progress * 100)));
    setNeedsDisplay();
}

void CircleProgressView::setTextColor(const QColor &color)
{
    m_textColor = color;
    m_textLabel->setTextColor(color);
}

void CircleProgressView::setTextFont(const QFont &font)
{
    m_textFont = font;
    m_textLabel->setFont(font);
}

double CircleProgressView::ringRadius(const ui::Rect &rect, double width)
{
    // The pen is centred on the circle, so half its width falls outside. For 100 x 60 and width 7
    // the radius is 26.5 and the outer edge lies at 30.
    return (std::min(rect.width(), rect.height()) - width) / 2;
}

void CircleProgressView::layoutSubviews()
{
    ui::View::layoutSubviews();
    m_textLabel->setFrame(bounds().insetBy(m_progressWidth, m_progressWidth));
}

void CircleProgressView::drawRect(QPainter &painter, const ui::Rect &)
{
    const ui::Rect area = bounds();
    const double radius = ringRadius(area, m_progressWidth);
    if (radius <= 0)
        return;
    const QRectF circle(area.width() / 2 - radius, area.height() / 2 - radius, 2 * radius, 2 * radius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_progressBgColor, m_progressWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(circle);
    // For 0.8 this gives 4608 of 5760 units. Tiny shares may round to 0 and then draw no arc.
    const int span = int(std::lround(m_progress * kCircleFullTurn));
    if (span == 0)
        return;
    painter.setPen(QPen(m_progressColor, m_progressWidth, Qt::SolidLine, Qt::FlatCap));
    // Negative: clockwise.
    painter.drawArc(circle, kCircleTop, -span);
}
