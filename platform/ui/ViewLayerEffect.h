#pragma once

// Internal: the offscreen step of a view that must be composed as one image
// (see ViewRendering.cpp): turned or scaled, translucent with subviews, or
// clipping its subviews to rounded corners.

#include <QGraphicsEffect>

namespace ui {

class View;

class ViewLayerEffect : public QGraphicsEffect {
public:
    explicit ViewLayerEffect(View *view);
    QRectF boundingRectFor(const QRectF &sourceRect) const override;
    // The view's transform or placement changed: the painted area moves.
    void viewGeometryChanged() { updateBoundingRect(); }
    // Paints the view's own image (its widget's pixels with the subviews,
    // top-left at offset in widget coordinates) as the layer shows it: faded,
    // cut to the rounded corners and, when turned, transformed.
    void compose(QPainter *painter, const QPixmap &image, const QPoint &offset, bool turned) const;

protected:
    void draw(QPainter *painter) override;

private:
    QTransform widgetTransform() const;
    View *m_view;
};

} // namespace ui
