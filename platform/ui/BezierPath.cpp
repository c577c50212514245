#include "ui/BezierPath.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace ui {

void BezierPath::moveToPoint(const Point &point)
{
    m_elements.push_back({false, point, point, point});
}

void BezierPath::addQuadCurveToPoint(const Point &end, const Point &control)
{
    m_elements.push_back({true, currentPoint(), control, end});
    ++m_curves;
}

Point BezierPath::currentPoint() const
{
    return m_elements.empty() ? Point() : m_elements.back().end;
}

QPainterPath BezierPath::painterPath() const
{
    QPainterPath path;
    for (const Element &e : m_elements) {
        if (!e.curve)
            path.moveTo(e.end.toQPointF());
        else
            path.quadTo(e.control.toQPointF(), e.end.toQPointF());
    }
    return path;
}

void BezierPath::stroke(QPainter &painter, const QColor &color) const
{
    QPen pen(color, m_lineWidth);
    pen.setCapStyle(m_lineCap == LineCap::Round    ? Qt::RoundCap
                    : m_lineCap == LineCap::Square ? Qt::SquareCap
                                                   : Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(painterPath());
    painter.restore();
}

const BezierPath::Element *BezierPath::curveAt(double t, double &u) const
{
    if (m_curves == 0)
        return nullptr;
    const double scaled = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, 1.0) * m_curves;
    const int index = std::min(int(std::floor(scaled)), m_curves - 1);
    u = scaled - index;
    int seen = 0;
    for (const Element &e : m_elements) {
        if (e.curve && seen++ == index)
            return &e;
    }
    return nullptr;
}

Point BezierPath::pointAtTime(double t) const
{
    double u = 0;
    const Element *e = curveAt(t, u);
    if (!e)
        return currentPoint();
    const double v = 1 - u;
    return e->start * (v * v) + e->control * (2 * v * u) + e->end * (u * u);
}

Point BezierPath::tangentAtTime(double t) const
{
    double u = 0;
    const Element *e = curveAt(t, u);
    if (!e)
        return {1, 0};
    const Point d = (e->control - e->start) * (2 * (1 - u)) + (e->end - e->control) * (2 * u);
    // A control point on an end point leaves no direction there: the chord gives it.
    if (d.length() < 1e-12)
        return e->end - e->start;
    return d;
}

double BezierPath::angleAtTime(double t) const
{
    const Point d = tangentAtTime(t);
    return std::atan2(d.y, d.x);
}

} // namespace ui
