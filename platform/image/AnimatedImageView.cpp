#include "image/AnimatedImageView.h"

namespace img {

AnimatedImageView::AnimatedImageView(const ui::Rect &frame) : ui::ImageView(frame) {}

AnimatedImageView::~AnimatedImageView() = default;

void AnimatedImageView::setWebImage(const WebImage &image)
{
    m_webImage = image;
    if (image.frameCount() > 1)
        setAnimatedImage(image.animatedImage());
    else
        setImage(image);
}

} // namespace img
