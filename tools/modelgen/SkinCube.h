#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

// The server's 3D skin: a cube 100 units on a side around the origin, its
// faces quads for the viewer to triangulate. The face towards the viewer
// (+z) shows the upper half of the picture, every other face the lower half,
// so a picture drawn the wrong way up, or a turn by a quarter, shows in the
// middle of the view.
namespace SkinCube {

inline const QColor UpperColor = QColor(255, 0, 0);
inline const QColor LowerColor = QColor(0, 0, 255);

QByteArray objText();
// The picture, upright as a skin picture is served: upper half UpperColor.
QImage texture();

} // namespace SkinCube
