#pragma once

#include "ui/Geometry.h"
#include "ui/controls/Image.h"

#include <QColor>
#include <QPainter>
#include <QString>

namespace ui {
class View;
}

// The picture operations screens share: plain and rounded pictures of a
// colour (button backgrounds, separators, bars), scaling and cropping,
// tinting and grey copies, snapshots of views, rank numbers drawn from digit
// pictures and the upright copy of a camera picture. Sizes are in points.
// "Device scale" is the screen's pixels per point; "scale 1" one pixel per
// point. Nothing keeps state; a failure gives a null image.
namespace kximage {

// How a camera picture's pixels must turn to stand upright (the numbers of
// the phone's orientation flag).
enum class Orientation : int {
    Up = 0,
    Down = 1,          // turned 180 degrees
    Left = 2,          // shown turned 90 degrees anticlockwise
    Right = 3,         // shown turned 90 degrees clockwise
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7,
};

// ---- pictures of a colour -------------------------------------------------------
// 1 x 1 point.
ui::Image ky_imageWithColor(const QColor &color);
// Null for an invalid colour or a side of 0 or less.
ui::Image ky_imageWithColor(const QColor &color, const ui::Size &size);
// A rounded rectangle of the whole picture inset by half the border width,
// stroked in the border colour, then filled (the fill covers the inner half
// of the stroke). An invalid colour is clear. Null for an empty size.
ui::Image imageWithSize(const ui::Size &size, double cornerRadius, double borderWidth, const QColor &borderColor,
                        const QColor &fillColor);
// The picture above with side 2c + 1, c = radius + border width, stretchable
// with caps c on every side.
ui::Image imageWithCornerRadius(double cornerRadius, double borderWidth, const QColor &borderColor,
                                const QColor &fillColor);

// ---- snapshots ----------------------------------------------------------------------
// The view at device scale, on a canvas of its bounds size (a scroll view's
// canvas is its content size, the visible part drawn at the top left).
ui::Image imageWithView(ui::View *view);
// The same snapshot: the rectangle does not change it.
ui::Image imageWithView(ui::View *view, const ui::Rect &rect);

// ---- scaling and cropping -------------------------------------------------------------
// The picture itself when it fits; else drawn at scale 1 into the largest
// rectangle of its aspect ratio that fits. Null (and a log line) for no picture.
ui::Image imageByScalingToSize(const ui::Size &size, const ui::Image &image);
// Upside down, at scale 1.
ui::Image imageWithVerticalFlip(const ui::Image &image);
// At scale 1 on a canvas of the rectangle's size: the picture over the top
// 65 % and the text in black over the remaining 35 %.
ui::Image conBineImage(const ui::Image &image, const QString &text, const ui::Rect &rect);
// The pixels inside the rectangle (in pixels), at scale 1; null when the
// rectangle misses the picture.
ui::Image getSubImage(const ui::Image &image, const ui::Rect &pixelRect);
// A canvas of the size at scale 1, the pixels drawn aspect-fit and centred on
// whole pixels; the margins stay transparent.
ui::Image scaleToSize(const ui::Image &image, const ui::Size &size);
// An upright copy at scale 1 (the picture itself when it is upright already).
ui::Image fixOrientation(const ui::Image &image, Orientation orientation);

// ---- colouring --------------------------------------------------------------------------
// The picture's shape (its alpha) in the colour, at device scale.
ui::Image imageWithTintColor(const ui::Image &image, const QColor &color);
// The same, through the overlay blend, which keeps the picture's shading.
ui::Image imageWithGradientTintColor(const ui::Image &image, const QColor &color);
ui::Image imageWithTintColor(const ui::Image &image, const QColor &color, QPainter::CompositionMode mode);
// 8-bit grey without alpha, one pixel per (whole) point; transparent parts are black.
ui::Image changeImageToGray(const ui::Image &image);

// ---- rank numbers -----------------------------------------------------------------------
// The digit pictures "排行榜-<digit>" ("横线" for "-") side by side, 2 points
// apart, vertically centred. A character without a picture is left out;
// null when no character has one.
ui::Image imageWithNumberString(const QString &text);

} // namespace kximage
