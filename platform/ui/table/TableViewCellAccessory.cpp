#include "ui/table/TableViewCellAccessory.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {
const QColor kChevronColor(199, 199, 204);
const QColor kCheckColor(0, 122, 255);
} // namespace

TableViewCellAccessory::TableViewCellAccessory(TableViewCellAccessoryType type)
    : m_type(type)
{
    setUserInteractionEnabled(false);
    setFrame({0, 0, sizeForType(type).width, sizeForType(type).height});
}

void TableViewCellAccessory::setType(TableViewCellAccessoryType type)
{
    m_type = type;
    const Size s = sizeForType(type);
    setFrame({frame().origin, s});
    setNeedsDisplay();
}

Size TableViewCellAccessory::sizeForType(TableViewCellAccessoryType type)
{
    switch (type) {
    case TableViewCellAccessoryType::DisclosureIndicator: return {8, 13};
    case TableViewCellAccessoryType::Checkmark: return {14, 11};
    case TableViewCellAccessoryType::None: break;
    }
    return {};
}

void TableViewCellAccessory::drawRect(QPainter &painter, const Rect &)
{
    const Rect b = bounds();
    QPainterPath path;
    QColor color;
    if (m_type == TableViewCellAccessoryType::DisclosureIndicator) {
        path.moveTo(b.x() + 1, b.y() + 1);
        path.lineTo(b.maxX() - 1.5, b.midY());
        path.lineTo(b.x() + 1, b.maxY() - 1);
        color = kChevronColor;
    } else if (m_type == TableViewCellAccessoryType::Checkmark) {
        path.moveTo(b.x() + 1, b.midY());
        path.lineTo(b.x() + b.width() * 0.38, b.maxY() - 1);
        path.lineTo(b.maxX() - 1, b.y() + 1);
        color = kCheckColor;
    } else {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

} // namespace ui
