#pragma once

#include "ui/controls/Image.h"

#include <QUrl>

class ZKFacebookImageViewer;

// Where a viewer with several pictures takes them from: how many there are
// and, per index (from 0), the address and the placeholder shown until the
// picture has loaded.
class ZKFacebookImageViewerDatasource {
public:
    virtual ~ZKFacebookImageViewerDatasource() = default;

    virtual int numberImagesForImageViewer(ZKFacebookImageViewer &imageViewer) = 0;
    virtual QUrl imageURLAtIndex(int index, ZKFacebookImageViewer &imageViewer) = 0;
    virtual ui::Image imageDefaultAtIndex(int index, ZKFacebookImageViewer &imageViewer) = 0;
};
