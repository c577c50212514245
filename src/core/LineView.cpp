#include "core/LineView.h"

#include "core/KXAppEngine.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kVerticalAboveHeight = 1;

} // namespace

LineView::LineView(const ui::Rect &frame)
    : ui::View(frame)
{
    LineView::awakeFromNib();
}

LineView::~LineView()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void LineView::awakeFromNib()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void LineView::setConfigBackground(const QString &colorKey)
{
    kxconfig::applyConfigBackground(this, colorKey);
    setBackgroundColor(Qt::transparent);
    setNeedsDisplay();
}

void LineView::viewSwitchTheme()
{
    setNeedsDisplay();
}

QColor LineView::lineColor()
{
    const QColor keyed = KXAppEngine::colorForColorKey(kxconfig::configBackground(this));
    if (keyed.isValid())
        return keyed;
    const QColor background = backgroundColor();
    if (background.isValid() && background.alpha() > 0) {
        m_backgroundLineColor = background;
        setBackgroundColor(Qt::transparent);
    }
    return m_backgroundLineColor;
}

void LineView::drawRect(QPainter &painter, const ui::Rect &)
{
    // The whole line every time: the layer may ask for only part of the view.
    const ui::Rect b = bounds();
    if (std::isinf(b.x()) || std::isinf(b.y()))
        return;
    const QColor color = lineColor();
    if (!color.isValid())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, LineWidth, Qt::SolidLine, Qt::FlatCap));
    const QPointF start(b.x(), b.y());
    if (b.height() > kVerticalAboveHeight)
        painter.drawLine(start, QPointF(b.x(), b.y() + b.height()));
    else
        painter.drawLine(start, QPointF(b.x() + b.width(), b.y()));
}
