#include "SkinCube.h"

#include <QPainter>

namespace {

constexpr int TextureSide = 128;

// Corners, 1-based as OBJ counts them: bottom four (y = -50), then top four.
const char *const Positions = "v -50 -50 50\nv 50 -50 50\nv 50 -50 -50\nv -50 -50 -50\n"
                              "v -50 50 50\nv 50 50 50\nv 50 50 -50\nv -50 50 -50\n";
// 1-4 span the picture's upper half (v from 0.5 to 1), 5-8 its lower half;
// OBJ's v runs upwards, from the picture's last row to its first.
const char *const TexCoords = "vt 0 0.5\nvt 1 0.5\nvt 1 1\nvt 0 1\n"
                              "vt 0 0\nvt 1 0\nvt 1 0.5\nvt 0 0.5\n";
// Counter-clockwise seen from outside; only the front face uses 1-4.
const char *const Faces = "f 1/1 2/2 6/3 5/4\n"  // front, +z
                          "f 2/5 3/6 7/7 6/8\n"  // right, +x
                          "f 3/5 4/6 8/7 7/8\n"  // back, -z
                          "f 4/5 1/6 5/7 8/8\n"  // left, -x
                          "f 5/5 6/6 7/7 8/8\n"  // top, +y
                          "f 4/5 3/6 2/7 1/8\n"; // bottom, -y

} // namespace

namespace SkinCube {

QByteArray objText()
{
    return QByteArray("# the development server's 3D skin\no skin101\n") + Positions + TexCoords + Faces;
}

QImage texture()
{
    QImage image(TextureSide, TextureSide, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, TextureSide, TextureSide / 2, UpperColor);
    painter.fillRect(0, TextureSide / 2, TextureSide, TextureSide - TextureSide / 2, LowerColor);
    return image;
}

} // namespace SkinCube
