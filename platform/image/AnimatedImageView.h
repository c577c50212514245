#pragma once

#include "image/WebImage.h"

#include "ui/controls/ImageView.h"

namespace img {

// An image view that plays an animated picture of the loader frame by frame
// with each frame's own duration and the picture's loop count, where a
// plain image view spreads the frames evenly over the total duration.
class AnimatedImageView : public ui::ImageView {
    Q_OBJECT

public:
    explicit AnimatedImageView(const ui::Rect &frame = ui::Rect());
    ~AnimatedImageView() override;

    // A still picture shows as with setImage(); an animated one plays at once.
    void setWebImage(const WebImage &image);
    const WebImage &webImage() const { return m_webImage; }

private:
    WebImage m_webImage;
};

} // namespace img
