#include "ui/text/PathSpans.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui::text {

namespace {

constexpr double kEpsilon = 1e-6;

std::vector<Span> intersect(const std::vector<Span> &a, const std::vector<Span> &b)
{
    std::vector<Span> out;
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const double x0 = std::max(a[i].x0, b[j].x0), x1 = std::min(a[i].x1, b[j].x1);
        if (x1 - x0 > kEpsilon)
            out.push_back({x0, x1});
        if (a[i].x1 < b[j].x1)
            ++i;
        else
            ++j;
    }
    return out;
}

// A path made of one rectangle (what a text frame of a given size is): its
// stretches need no scanning.
bool isRectangle(const QPainterPath &path, const QRectF &bounds)
{
    const int n = path.elementCount();
    if (n < 4 || n > 5 || !path.elementAt(0).isMoveTo())
        return false;
    int corners = 0; // a bit for each corner the first four points take
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (i > 0 && !e.isLineTo())
            return false;
        if ((e.x != bounds.left() && e.x != bounds.right()) || (e.y != bounds.top() && e.y != bounds.bottom()))
            return false;
        const QPainterPath::Element next = path.elementAt((i + 1) % n);
        if (e.x != next.x && e.y != next.y)
            return false;
        if (i < 4)
            corners |= 1 << ((e.x == bounds.left() ? 0 : 1) + (e.y == bounds.top() ? 0 : 2));
    }
    if (corners != 0xF)
        return false;
    // Every corner once, the last point back at the first or not.
    return n == 4 || (path.elementAt(4).x == path.elementAt(0).x && path.elementAt(4).y == path.elementAt(0).y);
}

} // namespace

PathSpans::PathSpans(const QPainterPath &path) : m_fillRule(path.fillRule()), m_bounds(path.boundingRect())
{
    if (isRectangle(path, m_bounds)) {
        m_rectangle = true;
        m_vertexYs = {m_bounds.top(), m_bounds.bottom()};
        if (m_vertexYs.front() == m_vertexYs.back())
            m_vertexYs.pop_back();
        return;
    }
    for (const QPolygonF &polygon : path.toSubpathPolygons()) {
        if (polygon.size() < 2)
            continue;
        m_polygons.push_back(polygon);
        for (const QPointF &p : polygon)
            m_vertexYs.push_back(p.y());
    }
    std::sort(m_vertexYs.begin(), m_vertexYs.end());
    m_vertexYs.erase(std::unique(m_vertexYs.begin(), m_vertexYs.end()), m_vertexYs.end());
}

// Scanline at y: edge crossings, counted half-open so that a rectangle's
// top edge is inside and its bottom edge outside.
std::vector<Span> PathSpans::spansAt(double y) const
{
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (const QPolygonF &polygon : m_polygons) {
        const qsizetype n = polygon.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF p = polygon[i], q = polygon[(i + 1) % n];
            if (p.y() == q.y())
                continue;
            const double lo = std::min(p.y(), q.y()), hi = std::max(p.y(), q.y());
            if (y < lo || y >= hi)
                continue;
            const double x = p.x() + (y - p.y()) * (q.x() - p.x()) / (q.y() - p.y());
            crossings.push_back({x, q.y() > p.y() ? 1 : -1});
        }
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing &a, const Crossing &b) { return a.x < b.x; });

    std::vector<Span> out;
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
        winding += m_fillRule == Qt::OddEvenFill ? 1 : crossings[i].direction;
        const bool inside = m_fillRule == Qt::OddEvenFill ? (winding % 2) != 0 : winding != 0;
        const double x0 = crossings[i].x, x1 = crossings[i + 1].x;
        if (!inside || x1 - x0 <= kEpsilon)
            continue;
        if (!out.empty() && std::abs(out.back().x1 - x0) <= kEpsilon)
            out.back().x1 = x1;
        else
            out.push_back({x0, x1});
    }
    return out;
}

std::vector<Span> PathSpans::spans(double y0, double y1) const
{
    const double last = std::max(y0, y1 - kEpsilon * std::max(1.0, std::abs(y1)));
    if (m_rectangle) {
        // As the scan below finds it: the band's top inside (half-open at
        // the bottom edge), and no bottom edge crossed before its last row.
        const bool inside = y0 >= m_bounds.top() && y0 < m_bounds.bottom() && (last <= y0 || last < m_bounds.bottom());
        if (!inside || m_bounds.width() <= kEpsilon)
            return {};
        return {{m_bounds.left(), m_bounds.right()}};
    }
    std::vector<Span> result = spansAt(y0);
    auto it = std::upper_bound(m_vertexYs.begin(), m_vertexYs.end(), y0);
    for (; it != m_vertexYs.end() && *it < last && !result.empty(); ++it)
        result = intersect(result, spansAt(*it));
    if (!result.empty() && last > y0)
        result = intersect(result, spansAt(last));
    return result;
}

double PathSpans::nextVertexBelow(double y) const
{
    auto it = std::upper_bound(m_vertexYs.begin(), m_vertexYs.end(), y + kEpsilon);
    return it == m_vertexYs.end() ? std::numeric_limits<double>::infinity() : *it;
}

} // namespace ui::text
