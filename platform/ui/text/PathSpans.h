#pragma once

// Internal: the horizontal stretches of a filled path that a line of text
// can take.

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <vector>

namespace ui::text {

struct Span {
    double x0 = 0;
    double x1 = 0;
    double width() const { return x1 - x0; }
};

class PathSpans {
public:
    explicit PathSpans(const QPainterPath &path);

    QRectF bounds() const { return m_bounds; }
    // The stretches inside the path over the whole band [y0, y1), left to
    // right, by the path's fill rule.
    std::vector<Span> spans(double y0, double y1) const;
    // The first y below `y` where the path's outline turns or ends (where
    // the stretches may change), or infinity.
    double nextVertexBelow(double y) const;

private:
    std::vector<Span> spansAt(double y) const;

    std::vector<QPolygonF> m_polygons;
    std::vector<double> m_vertexYs; // sorted, unique
    Qt::FillRule m_fillRule;
    bool m_rectangle = false;
    QRectF m_bounds;
};

} // namespace ui::text
