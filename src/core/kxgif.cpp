#include "core/kxgif.h"

#include "image/AnimatedImageView.h"

#include "ui/controls/ImageView.h"

#include <numeric>

namespace {

constexpr double kDisplayScale = 1;

img::WebImage transform(const img::WebImage &image, const QUrl &)
{
    return kxgif::scaledToOne(image);
}

} // namespace

namespace kxgif {

void install()
{
    if (const auto loader = img::ImageLoader::shared())
        install(*loader);
}

void install(img::ImageLoader &loader)
{
    loader.setTransform(&transform);
}

img::WebImage scaledToOne(const img::WebImage &image)
{
    if (image.isNull() || image.scale() == kDisplayScale)
        return image;
    return image.rescaled(kDisplayScale);
}

void sw_setImage(ui::ImageView *view, const img::WebImage &image)
{
    if (!view)
        return;
    if (auto *animated = dynamic_cast<img::AnimatedImageView *>(view)) {
        animated->setWebImage(image);
        return;
    }
    if (!image.isAnimatedGif()) {
        view->setImage(image);
        return;
    }
    const std::vector<double> &durations = image.frameDurations();
    view->setImage(ui::Image::animated(image.frameImages(), std::accumulate(durations.begin(), durations.end(), 0.0)));
}

} // namespace kxgif
