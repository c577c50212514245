#include "ui/table/TableViewDeleteButton.h"

#include "ui/text/Font.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
const QColor kDeleteColor(255, 59, 48);
const QColor kPressedColor(204, 47, 38);
constexpr double kFontSize = 17;
constexpr double kPadding = 15;
constexpr double kMinimumWidth = 74;
} // namespace

TableViewDeleteButton::TableViewDeleteButton(const QString &title)
    : m_title(title)
{
    setBackgroundColor(kDeleteColor);
    setClipsToBounds(true);
}

double TableViewDeleteButton::preferredWidth() const
{
    const QFontMetricsF metrics(Font::systemFont(kFontSize));
    return std::max(kMinimumWidth, std::ceil(metrics.horizontalAdvance(m_title)) + 2 * kPadding);
}

void TableViewDeleteButton::touchesBegan(const TouchSet &, const Event &)
{
    m_pressed = true;
    setBackgroundColor(kPressedColor);
}

void TableViewDeleteButton::touchesEnded(const TouchSet &touches, const Event &)
{
    const bool inside = m_pressed && !touches.empty() && bounds().contains(touches.front()->locationInView(this));
    m_pressed = false;
    setBackgroundColor(kDeleteColor);
    if (inside && onTap) {
        const std::function<void()> tap = onTap;
        tap();
    }
}

void TableViewDeleteButton::touchesCancelled(const TouchSet &, const Event &)
{
    m_pressed = false;
    setBackgroundColor(kDeleteColor);
}

void TableViewDeleteButton::drawRect(QPainter &painter, const Rect &)
{
    // The title stays at the trailing end while the button opens.
    const Rect b = bounds();
    const double width = preferredWidth();
    const QRectF textRect(b.maxX() - width, b.y(), width, b.height());
    painter.setFont(Font::systemFont(kFontSize));
    painter.setPen(Qt::white);
    painter.drawText(textRect, Qt::AlignCenter, m_title);
}

} // namespace ui
