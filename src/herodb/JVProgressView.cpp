/*
 * Paints the full rect first and the leading share over it: width 200 at 0.25 fills 50.
 */
#include "herodb/JVProgressView.h"

#include <QPainter>
#include <QRectF>

void JVProgressView::drawRect(QPainter &painter, const ui::Rect &rect)
{
    painter.fillRect(QRectF(rect.x(), rect.y(), rect.width(), rect.height()), m_progressBgColor);
    painter.fillRect(QRectF(rect.x(), rect.y(), rect.width() * m_progress, rect.height()), m_progressColor);
}
