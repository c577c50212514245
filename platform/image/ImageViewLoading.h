#pragma once

#include "image/LoadResult.h"

#include "ui/controls/Image.h"

#include <QUrl>

namespace ui {
class ImageView;
}

// Pictures by address into image views, through the shared loader. The
// placeholder shows at once; the picture replaces it when it arrives (a
// memory-cache hit before the call returns). A newer load into the same view
// supersedes the older one, whose completion is then not called: the view
// belongs to the newer address now. Nor is it called once the view is gone.
// A failed load keeps the placeholder and tells the completion why.
// An AnimatedImageView plays an animated picture with its frames' own
// durations; other image views play it evenly. Main thread only.
namespace img::ImageViewLoading {

void setImageWithURL(ui::ImageView *view, const QUrl &url, const ui::Image &placeholder = {},
                     LoadOptions options = LoadDefault, LoadCompletion completion = {});
// Stops the view's load; its completion is not called.
void cancelImageLoad(ui::ImageView *view);

} // namespace img::ImageViewLoading
