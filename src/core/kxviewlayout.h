#pragma once

#include "foundation/ClassRegistry.h"
#include "ui/Geometry.h"
#include "ui/View.h"

#include <any>

// Frame arithmetic for screens laid out by hand: one-field frame setters,
// 32-bit getters (what the layout code compares and adds), edges that a
// hidden view does not take, two attached objects, rounded and circular
// clipping, and frames taken from 750-pixel-wide design pictures.
namespace kxviewlayout {

void setFrameX(ui::View *view, double x);
void setFrameY(ui::View *view, double y);
// A NaN width becomes 0.
void setFrameWidth(ui::View *view, double width);
void setFrameHeight(ui::View *view, double height);
void setFrameSize(ui::View *view, const ui::Size &size);
void setFrameOrigin(ui::View *view, const ui::Point &origin);

float getFrameX(const ui::View *view);
float getFrameY(const ui::View *view);
float getFrameWidth(const ui::View *view);
float getFrameHeight(const ui::View *view);
// x + width and y + height, added in 32-bit floats.
float getFrameRight(const ui::View *view);
float getFrameBottom(const ui::View *view);
// A hidden view ends where it starts, so it takes no room in a row or column.
float getVisibleFrameRight(const ui::View *view);
float getVisibleFrameBottom(const ui::View *view);

// Objects kept with the view ("customObj", "anotherCusObj"); an empty value
// removes one. Cells with an information label keep that label as customObj.
void setCustomObj(ui::View *view, std::any object);
const std::any *customObj(const ui::View *view);
void setAnotherCusObj(ui::View *view, std::any object);
const std::any *anotherCusObj(const ui::View *view);

// Clips to the bounds and rounds the corners; cornered() reads the radius
// back (0 when never set).
void setCornered(ui::View *view, float radius);
float cornered(const ui::View *view);
// Clips to the bounds and, when true, rounds to half the width the view has
// now (a later width change keeps that radius); false leaves the radius.
void setIsCircle(ui::View *view, bool circle);
bool isCircle(const ui::View *view);

// Removes the first subview until there is none.
void removeAllSubView(ui::View *view);

// The screen height that designed heights scale to: a screen of 480 points
// or lower counts as 568 high, so short screens keep the taller layout.
double layoutScreenHeight();
// Rescales the frame from the 375 x 667 design to the screen (its width and
// layoutScreenHeight()).
void calcRectFrom750Size(ui::View *view);

// The view of the class as its designer laid it out: such views are built
// in code and registered by class name (fnd::ClassRegistry), so this makes
// the class registered for T; null when T is not registered. The caller
// owns the new view.
template <class T>
T *instanceFromNib()
{
    const QString name = fnd::ClassRegistry::nameOf<T>();
    return name.isEmpty() ? nullptr : fnd::ClassRegistry::create<T>(name).release();
}

} // namespace kxviewlayout
