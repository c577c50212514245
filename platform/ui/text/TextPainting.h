#pragma once

// Internal: painting text through an offscreen image, for effects that need
// the glyphs' coverage (shadows, gradient fills).

#include "ui/Geometry.h"

#include <QBrush>
#include <QImage>
#include <QPainter>

namespace ui {
class TextFrame;
}

namespace ui::text {

// Where the frame's glyphs may put ink when drawn at `origin`: the lines'
// boxes with room for overhanging glyphs and `extra` on every side.
Rect inkRect(const TextFrame &frame, const Point &origin, double extra = 0);

// A transparent image over `area` (in the target painter's coordinates) at
// the target's device resolution; paint into it in the same coordinates.
class OffscreenLayer {
public:
    OffscreenLayer(const QPainter &target, const Rect &area);
    OffscreenLayer(const OffscreenLayer &) = delete;
    OffscreenLayer &operator=(const OffscreenLayer &) = delete;

    QPainter &painter() { return m_painter; }
    // Keeps the painted coverage, in `brush` (a colour or a gradient in the
    // area's coordinates).
    void tint(const QBrush &brush);
    // Paints `brush` over what was painted, keeping its coverage (a fill
    // laid over a base colour).
    void overlay(const QBrush &brush);
    // Ends painting and draws the image into `target`, moved by `offset`.
    void drawInto(QPainter &target, const Point &offset = {});
    // Ends painting; the painted image.
    const QImage &finish();

private:
    void fill(const QBrush &brush, QPainter::CompositionMode mode);

    Rect m_area;
    QImage m_image;
    QPainter m_painter;
};

} // namespace ui::text
