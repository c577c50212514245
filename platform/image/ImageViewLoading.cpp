#include "image/ImageViewLoading.h"

#include "image/AnimatedImageView.h"
#include "image/ImageLoader.h"
#include "image/ViewLoads.h"

#include <QPointer>

namespace img::ImageViewLoading {

namespace {

const QString kSlot = QStringLiteral("image");

void show(ui::ImageView *view, const WebImage &image)
{
    if (auto *animated = dynamic_cast<AnimatedImageView *>(view))
        animated->setWebImage(image);
    else
        view->setImage(image);
}

} // namespace

void setImageWithURL(ui::ImageView *view, const QUrl &url, const ui::Image &placeholder, LoadOptions options,
                     LoadCompletion completion)
{
    if (!view)
        return;
    ViewLoads::discard(view, kSlot);
    show(view, WebImage(placeholder));
    QPointer<ui::ImageView> guard(view);
    const LoadHandle handle = ImageLoader::shared()->load(url, options, {}, [guard, completion](const LoadResult &result) {
        if (!guard)
            return;
        if (!result.image.isNull())
            show(guard, result.image);
        if (completion)
            completion(result);
    });
    ViewLoads::replace(view, kSlot, handle);
}

void cancelImageLoad(ui::ImageView *view)
{
    ViewLoads::discard(view, kSlot);
}

} // namespace img::ImageViewLoading
