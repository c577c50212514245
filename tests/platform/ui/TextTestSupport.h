#pragma once

// Shared by the text tests: readable QString failures and what a rendering
// shows (where ink is, what colour it has).

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace text_test {

// Pixels of a transparent-background rendering that carry ink.
inline bool inked(const QImage &image, int x, int y, int minimumAlpha = 60)
{
    return image.pixelColor(x, y).alpha() >= minimumAlpha;
}

// The smallest rectangle holding every inked pixel inside `within` (the
// whole image by default); empty when nothing is drawn there.
inline QRect inkBounds(const QImage &image, QRect within = QRect(), int minimumAlpha = 60)
{
    if (within.isNull())
        within = image.rect();
    within = within.intersected(image.rect());
    QRect ink;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (inked(image, x, y, minimumAlpha))
                ink = ink.united(QRect(x, y, 1, 1));
    return ink;
}

// The average colour (unpremultiplied) of the inked pixels inside `within`.
inline QColor inkColor(const QImage &image, const QRect &within, int minimumAlpha = 200)
{
    long r = 0, g = 0, b = 0, n = 0;
    const QRect area = within.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < minimumAlpha)
                continue;
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    if (n == 0)
        return {};
    return QColor(int(r / n), int(g / n), int(b / n));
}

inline int colorDistance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

} // namespace text_test
