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

protected:
    void draw(QPainter *painter) override;

private:
    QTransform widgetTransform() const;
    View *m_view;
};

} // namespace ui
