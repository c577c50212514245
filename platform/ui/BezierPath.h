#pragma once

#include "ui/Geometry.h"

#include <QColor>
#include <QPainterPath>

#include <vector>

class QPainter;

namespace ui {

enum class LineCap { Butt, Round, Square };

// A path of straight moves and quadratic curves that strokes itself and
// answers where it stands at a time: as the path of a position animation,
// each curve takes an equal share of the time and, inside its share, the
// position follows the curve's own parameter (not its arc length).
class BezierPath {
public:
    void moveToPoint(const Point &point);
    // From the current point (the origin when there is none).
    void addQuadCurveToPoint(const Point &end, const Point &control);

    bool isEmpty() const { return m_elements.empty(); }
    Point currentPoint() const;
    int curveCount() const { return m_curves; }

    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    LineCap lineCapStyle() const { return m_lineCap; }
    void setLineCapStyle(LineCap cap) { m_lineCap = cap; }

    void stroke(QPainter &painter, const QColor &color) const;
    QPainterPath painterPath() const;

    // t in 0..1 (clamped) over the curves; a path without curves stands at
    // its last move.
    Point pointAtTime(double t) const;
    // The direction of travel at t (not normalised) and its angle in radians
    // (clockwise on screen, 0 pointing right).
    Point tangentAtTime(double t) const;
    double angleAtTime(double t) const;

private:
    struct Element {
        bool curve = false;
        Point start, control, end;
    };
    // The curve at t and the curve's own parameter; null without curves.
    const Element *curveAt(double t, double &u) const;

    std::vector<Element> m_elements;
    int m_curves = 0;
    double m_lineWidth = 1;
    LineCap m_lineCap = LineCap::Butt;
};

} // namespace ui
