#pragma once

#include "ui/controls/Image.h"

class ImageCropper;

// Hears what an ImageCropper cut out, or that the cropping was given up.
class ImageCropperDelegate {
public:
    virtual ~ImageCropperDelegate() = default;

    virtual void imageCropper(ImageCropper &cropper, const ui::Image &croppedImage) = 0;
    virtual void imageCropperDidCancel(ImageCropper &cropper) = 0;
};
