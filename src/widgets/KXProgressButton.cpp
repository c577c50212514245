#include "widgets/KXProgressButton.h"

#include "foundation/ClassRegistry.h"

#include <QPainter>
#include <QPainterPath>

namespace {

[[maybe_unused]] const bool kProgressButtonRegistered =
    fnd::ClassRegistry::registerClass<KXProgressButton, ui::Button>(QStringLiteral("KXProgressButton"));

} // namespace

KXProgressButton::KXProgressButton(const ui::Rect &frame)
    : ui::Button(frame)
{
    awakeFromNib();
}

KXProgressButton::~KXProgressButton() = default;

void KXProgressButton::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
}

void KXProgressButton::setProgress(double progress)
{
    m_progress = progress;
    setNeedsDisplay();
}

void KXProgressButton::drawRect(QPainter &painter, const ui::Rect &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = m_borderWidth / 2;
    const QRectF track = rect.toQRectF().adjusted(inset, inset, -inset, -inset);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, m_cornerRadius, m_cornerRadius);
    painter.fillPath(trackPath, m_progressBgColor);
    if (m_borderWidth > 0)
        painter.strokePath(trackPath, QPen(m_borderColor, m_borderWidth));
    // Drawn over the outline, not inset.
    const QRectF fill(rect.x(), rect.y(), m_progress * rect.width(), rect.height());
    if (fill.width() > 0) {
        QPainterPath fillPath;
        fillPath.addRoundedRect(fill, m_cornerRadius, m_cornerRadius);
        painter.fillPath(fillPath, m_progressColor);
    }
    painter.restore();
}
