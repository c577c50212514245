#pragma once

#include "image/ImageLoader.h"
#include "image/WebImage.h"

namespace ui {
class ImageView;
}

// Downloaded pictures everywhere: animated GIFs play in ordinary image views,
// and every downloaded picture shows at one point per pixel, whatever scale
// its address named.
namespace kxgif {

// Puts the scale transform on the shared loader; harmless to repeat. The
// application calls it before any screen exists; so does anyone who
// installs a loader of their own.
void install();
void install(img::ImageLoader &loader);

// The loader's transform: a picture already at scale 1 as it is; an
// animated one decoded again from its data at scale 1; any other picture's
// pixels relabelled to scale 1.
img::WebImage scaledToOne(const img::WebImage &image);

// How a picture of the loader is set on an image view: the loader's own
// animated view plays it with its frames' own durations; an animated GIF on
// any other view becomes an evenly timed animated picture of all its frames
// over the sum of their durations; anything else is set as it is.
void sw_setImage(ui::ImageView *view, const img::WebImage &image);

} // namespace kxgif
