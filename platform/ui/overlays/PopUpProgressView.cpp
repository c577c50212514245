#include "ui/overlays/PopUpProgressView.h"

#include "ui/Animation.h"
#include "ui/controls/ProgressView.h"
#include "ui/text/Font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kTextPaddingX = 8;
constexpr double kTextPaddingY = 4;
constexpr double kArrowHeight = 6;
constexpr double kArrowWidth = 12;
constexpr double kGapAboveBar = 2;
constexpr double kBubbleRadius = 4;
constexpr double kDefaultTextSize = 16;
const QColor kDefaultColor(0, 122, 255);
const QColor kTrackColor(220, 220, 220);

QColor mix(const QColor &a, const QColor &b, double t)
{
    auto channel = [t](double x, double y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

} // namespace

// The bubble: a rounded box with an arrow pointing down at the fill's end,
// and the percentage in it.
class PopUpBubble : public View {
public:
    QString text;
    QColor color;
    QColor textColor;
    QFont font;
    double arrowX = 0;    // own coordinates

protected:
    void drawRect(QPainter &painter, const Rect &) override
    {
        const Rect b = bounds();
        const QRectF box(0, 0, b.width(), b.height() - kArrowHeight);
        QPainterPath path;
        path.addRoundedRect(box, kBubbleRadius, kBubbleRadius);
        QPainterPath arrow;
        const double x = std::clamp(arrowX, kArrowWidth / 2, b.width() - kArrowWidth / 2);
        arrow.moveTo(x - kArrowWidth / 2, box.bottom() - 0.5);
        arrow.lineTo(x, b.height());
        arrow.lineTo(x + kArrowWidth / 2, box.bottom() - 0.5);
        arrow.closeSubpath();
        path = path.united(arrow);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, color);
        painter.setPen(textColor);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, text);
        painter.restore();
    }
};

PopUpProgressView::PopUpProgressView(const Rect &frame)
    : View(frame), m_font(Font::systemFont(kDefaultTextSize))
{
    m_bar = new ProgressView(ProgressView::Style::Default);
    m_bar->setTrackTintColor(kTrackColor);
    m_bar->setCornerRadius(BarHeight / 2);
    m_bar->setClipsToBounds(true);
    addSubview(m_bar);
    m_bubble = new PopUpBubble;
    m_bubble->setUserInteractionEnabled(false);
    m_bubble->setAlpha(0);
    addSubview(m_bubble);
    refresh();
}

PopUpProgressView::~PopUpProgressView() = default;

void PopUpProgressView::setProgress(double progress, bool animated)
{
    m_progress = std::clamp(std::isnan(progress) ? 0.0 : progress, 0.0, 1.0);
    m_bar->setProgress(m_progress, animated);
    refresh();
}

void PopUpProgressView::setFont(const QFont &font)
{
    m_font = font;
    refresh();
}

void PopUpProgressView::setTextColor(const QColor &color)
{
    m_textColor = color;
    refresh();
}

void PopUpProgressView::setPopUpViewColors(const QList<QColor> &colors)
{
    m_colors = colors;
    refresh();
}

void PopUpProgressView::showPopUpView(bool animated)
{
    m_popUpVisible = true;
    if (animated)
        Animation::animate(FadeDuration, [this] { m_bubble->setAlpha(1); });
    else
        Animation::performWithoutAnimation([this] { m_bubble->setAlpha(1); });
}

void PopUpProgressView::hidePopUpView(bool animated)
{
    m_popUpVisible = false;
    if (animated)
        Animation::animate(FadeDuration, [this] { m_bubble->setAlpha(0); });
    else
        Animation::performWithoutAnimation([this] { m_bubble->setAlpha(0); });
}

QString PopUpProgressView::popUpText() const
{
    return QStringLiteral("%1%").arg(std::lround(m_progress * 100));
}

QColor PopUpProgressView::popUpColor() const
{
    return colorForProgress(m_progress);
}

QColor PopUpProgressView::colorForProgress(double progress) const
{
    if (m_colors.isEmpty())
        return kDefaultColor;
    if (m_colors.size() == 1)
        return m_colors.front();
    const double scaled = std::clamp(progress, 0.0, 1.0) * (m_colors.size() - 1);
    const int low = std::min(int(std::floor(scaled)), int(m_colors.size()) - 2);
    return mix(m_colors.at(low), m_colors.at(low + 1), scaled - low);
}

Rect PopUpProgressView::popUpFrame() const
{
    return m_bubble->frame();
}

Rect PopUpProgressView::bubbleFrame() const
{
    const Rect b = bounds();
    const QFontMetricsF metrics(m_font);
    // Wide enough for "100%", so the bubble does not change size as it fills.
    const double width = std::ceil(metrics.horizontalAdvance(QStringLiteral("100%"))) + 2 * kTextPaddingX;
    const double height = std::ceil(metrics.height()) + 2 * kTextPaddingY + kArrowHeight;
    const double barTop = b.midY() - BarHeight / 2;
    const double tipX = b.width() * m_progress;
    const double x = std::clamp(tipX - width / 2, 0.0, std::max(0.0, b.width() - width));
    return {x, barTop - kGapAboveBar - height, width, height};
}

void PopUpProgressView::refresh()
{
    const QColor color = popUpColor();
    m_bar->setProgressTintColor(color);
    m_bubble->text = popUpText();
    m_bubble->color = color;
    m_bubble->textColor = m_textColor;
    m_bubble->font = m_font;
    setNeedsLayout();
    m_bubble->setNeedsDisplay();
}

void PopUpProgressView::layoutSubviews()
{
    const Rect b = bounds();
    m_bar->setFrame({0, b.midY() - BarHeight / 2, b.width(), BarHeight});
    const Rect bubble = bubbleFrame();
    m_bubble->setFrame(bubble);
    m_bubble->arrowX = b.width() * m_progress - bubble.x();
    m_bubble->setNeedsDisplay();
}

} // namespace ui
