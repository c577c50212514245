#include "ui/text/TextAttachment.h"

#include <QPainter>

namespace ui {

TextAttachment::TextAttachment(const QImage &image, const Size &size, double baselineOffset)
    : m_image(image), m_size(size), m_baselineOffset(baselineOffset)
{
}

TextAttachment::~TextAttachment() = default;

void TextAttachment::draw(QPainter &painter, const Rect &rect) const
{
    if (m_image.isNull() || rect.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect.toQRectF(), m_image);
    painter.restore();
}

} // namespace ui
