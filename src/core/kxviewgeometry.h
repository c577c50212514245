#pragma once

#include "ui/Geometry.h"

namespace ui {
class View;
}

// Edge and centre accessors of a view's frame, and where a view sits on the
// screen. A null view reads as 0 and ignores setters.
namespace kxviewgeometry {

double left(const ui::View *view);
double top(const ui::View *view);
double right(const ui::View *view);   // x + width
double bottom(const ui::View *view);  // y + height
double centerX(const ui::View *view);
double centerY(const ui::View *view);
double width(const ui::View *view);
double height(const ui::View *view);
ui::Point origin(const ui::View *view);
ui::Size size(const ui::View *view);

void setLeft(ui::View *view, double x);
void setTop(ui::View *view, double y);
// Moves the view so that its right (bottom) edge is there; the size stays.
void setRight(ui::View *view, double right);
void setBottom(ui::View *view, double bottom);
void setCenterX(ui::View *view, double x);
void setCenterY(ui::View *view, double y);
void setWidth(ui::View *view, double width);
void setHeight(ui::View *view, double height);
void setOrigin(ui::View *view, const ui::Point &origin);
void setSize(ui::View *view, const ui::Size &size);

// The sums of left (top) of the view and every ancestor up to the root.
double ttScreenX(const ui::View *view);
double ttScreenY(const ui::View *view);
// The same, less the content offset of every scroll view on the way (the
// view itself included).
double screenViewX(const ui::View *view);
double screenViewY(const ui::View *view);
// (screenViewX, screenViewY, width, height).
ui::Rect screenFrame(const ui::View *view);
// Kept for scripts that call it: it does nothing.
void showIndicator(ui::View *view, unsigned style);

} // namespace kxviewgeometry
