#pragma once

// Geometry of the view layer, in points and in double precision: screens compute
// fractional frames (a design height of 568 scaled to 667 gives 119.2) and read
// them back exactly, so nothing here rounds. The y axis points down.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace ui {

struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}

    constexpr Point operator+(const Point &o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point &o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator-() const { return {-x, -y}; }
    constexpr Point operator*(double f) const { return {x * f, y * f}; }
    constexpr Point operator/(double f) const { return {x / f, y / f}; }
    Point &operator+=(const Point &o) { x += o.x; y += o.y; return *this; }
    Point &operator-=(const Point &o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Point &o) const = default;

    double length() const { return std::hypot(x, y); }
    double distanceTo(const Point &o) const { return (*this - o).length(); }

    QPointF toQPointF() const { return {x, y}; }
    static Point fromQPointF(const QPointF &p) { return {p.x(), p.y()}; }
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}

    constexpr bool operator==(const Size &o) const = default;
    constexpr Size operator*(double f) const { return {width * f, height * f}; }
    bool isEmpty() const { return width <= 0 || height <= 0; }

    QSizeF toQSizeF() const { return {width, height}; }
    static Size fromQSizeF(const QSizeF &s) { return {s.width(), s.height()}; }
};

// Insets from each edge, positive inwards.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(double t, double l, double b, double r) : top(t), left(l), bottom(b), right(r) {}
    constexpr bool operator==(const EdgeInsets &o) const = default;
    bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(const Point &o, const Size &s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}

    constexpr bool operator==(const Rect &o) const = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // Edges of the standardized rectangle (a negative size counts from the other edge).
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }

    bool isEmpty() const { return size.width == 0 || size.height == 0 || std::isnan(size.width) || std::isnan(size.height); }

    Rect standardized() const { return {minX(), minY(), maxX() - minX(), maxY() - minY()}; }
    // Half-open, as hit testing needs: the right and bottom edges are outside.
    bool contains(const Point &p) const
    {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    bool contains(const Rect &r) const
    {
        return !r.isEmpty() && !isEmpty() && r.minX() >= minX() && r.maxX() <= maxX()
               && r.minY() >= minY() && r.maxY() <= maxY();
    }
    bool intersects(const Rect &r) const
    {
        return !isEmpty() && !r.isEmpty() && r.minX() < maxX() && minX() < r.maxX() && r.minY() < maxY()
               && minY() < r.maxY();
    }
    // The common part, or the zero rectangle when there is none.
    Rect intersected(const Rect &r) const
    {
        if (!intersects(r))
            return {};
        const double x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
        return {x0, y0, std::min(maxX(), r.maxX()) - x0, std::min(maxY(), r.maxY()) - y0};
    }
    // The smallest rectangle holding both; an empty operand is ignored.
    Rect united(const Rect &r) const
    {
        if (r.isEmpty())
            return *this;
        if (isEmpty())
            return r;
        const double x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
        return {x0, y0, std::max(maxX(), r.maxX()) - x0, std::max(maxY(), r.maxY()) - y0};
    }
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    Rect offsetBy(const Point &d) const { return offsetBy(d.x, d.y); }
    // Shrinks by dx on the left and right and dy on the top and bottom (grows when negative).
    Rect insetBy(double dx, double dy) const
    {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    Rect inset(const EdgeInsets &i) const
    {
        return {origin.x + i.left, origin.y + i.top, size.width - i.left - i.right, size.height - i.top - i.bottom};
    }
    // The smallest rectangle on whole points that holds this one.
    Rect integral() const
    {
        const double x0 = std::floor(minX()), y0 = std::floor(minY());
        return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
    }

    QRectF toQRectF() const { return {origin.x, origin.y, size.width, size.height}; }
    static Rect fromQRectF(const QRectF &r) { return {r.x(), r.y(), r.width(), r.height()}; }
};

// A 2D affine transform laid out like the platform's: a point (x, y) maps to
// (a*x + c*y + tx, b*x + d*y + ty). Positive angles turn clockwise on screen
// (the y axis points down). "A then B" is A.concatenated(B).
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians)
    {
        const double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }

    constexpr bool operator==(const AffineTransform &o) const = default;
    constexpr bool isIdentity() const { return *this == AffineTransform(); }

    // This transform, then o.
    constexpr AffineTransform concatenated(const AffineTransform &o) const
    {
        return {a * o.a + b * o.c,   a * o.b + b * o.d,   c * o.a + d * o.c,
                c * o.b + d * o.d,   tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
    }
    // The platform's "translate/scale/rotate the transform": the new step applies first.
    constexpr AffineTransform translated(double x, double y) const { return translation(x, y).concatenated(*this); }
    constexpr AffineTransform scaled(double sx, double sy) const { return scale(sx, sy).concatenated(*this); }
    AffineTransform rotated(double radians) const { return rotation(radians).concatenated(*this); }

    constexpr double determinant() const { return a * d - b * c; }
    bool isInvertible() const { return std::abs(determinant()) > 1e-12; }
    // The inverse; a singular transform gives itself back unchanged.
    AffineTransform inverted() const
    {
        const double det = determinant();
        if (std::abs(det) <= 1e-12)
            return *this;
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }

    constexpr Point map(const Point &p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding box of the mapped rectangle.
    Rect mapRect(const Rect &r) const
    {
        const Point p[4] = {map({r.minX(), r.minY()}), map({r.maxX(), r.minY()}), map({r.minX(), r.maxY()}),
                            map({r.maxX(), r.maxY()})};
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Point &q : p) {
            x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    QTransform toQTransform() const { return QTransform(a, b, c, d, tx, ty); }
    static AffineTransform fromQTransform(const QTransform &t)
    {
        return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
    }
};

inline std::ostream &operator<<(std::ostream &os, const Point &p)
{
    return os << "(" << p.x << ", " << p.y << ")";
}
inline std::ostream &operator<<(std::ostream &os, const Size &s)
{
    return os << "(" << s.width << " x " << s.height << ")";
}
inline std::ostream &operator<<(std::ostream &os, const Rect &r)
{
    return os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height << ")";
}
inline std::ostream &operator<<(std::ostream &os, const EdgeInsets &i)
{
    return os << "(top " << i.top << ", left " << i.left << ", bottom " << i.bottom << ", right " << i.right << ")";
}
inline std::ostream &operator<<(std::ostream &os, const AffineTransform &t)
{
    return os << "[" << t.a << " " << t.b << " " << t.c << " " << t.d << " " << t.tx << " " << t.ty << "]";
}

} // namespace ui
