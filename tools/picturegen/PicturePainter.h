#pragma once

#include "PictureManifest.h"

#include <QImage>

// Draws a manifest picture at a pixel density (2: two pixels per point).
class PicturePainter {
public:
    static QImage render(const Picture &picture, bool night, qreal scale);
};
