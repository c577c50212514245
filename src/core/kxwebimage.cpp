#include "core/kxwebimage.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"

#include "image/ImageLoader.h"
#include "image/ImageViewLoading.h"

#include "ui/controls/ImageView.h"

#include <QPointer>

namespace {

const char kRetryCount[] = "__retryCount__";

void showLoadingField(ui::ImageView *view)
{
    kxconfig::setConfigBackground(view, kxwebimage::LoadingBackgroundKey);
    view->setContentMode(ui::ContentMode::Center);
}

void showLoaded(ui::ImageView *view)
{
    // The colour key stays on the view; only the colour goes.
    view->setBackgroundColor(Qt::transparent);
    view->setContentMode(ui::ContentMode::ScaleToFill);
}

} // namespace

namespace kxwebimage {

void kx_setImageWithURL(ui::ImageView *view, const QUrl &url, const ui::Image &placeholder,
                        img::LoadCompletion completed)
{
    if (!view)
        return;
    showLoadingField(view);
    // Told only for the view's current load: a superseded one is dropped by
    // the loader, so a retry always asks again for the address on show.
    auto again = [view, placeholder, completed](const QUrl &address) {
        kx_setImageWithURL(view, address, placeholder, completed);
    };
    img::ImageViewLoading::setImageWithURL(
        view, url, placeholder, img::AvoidDecode,
        retryingCompletion(view, std::move(again), [view] { showLoaded(view); }, std::move(completed)));
}

void kx_setImageWithURL(ui::ImageView *view, const QString &url, int placeholderType, img::LoadCompletion completed)
{
    kx_setImageWithURL(view, urlWithString(url), kxplaceholder::imageWithType(placeholderType), std::move(completed));
}

void kx_setWiFiImageWithURL(ui::ImageView *view, const QUrl &url, const ui::Image &placeholder,
                            img::LoadCompletion completed)
{
    if (!view)
        return;
    if (!KXAppEngine::isSaveNetworkModel() || isCached(url)) {
        kx_setImageWithURL(view, url, placeholder, std::move(completed));
        return;
    }
    showLoadingField(view);
    // An earlier load into the view must not land over the placeholder.
    img::ImageViewLoading::cancelImageLoad(view);
    view->setImage(placeholder);
}

void kx_setWiFiImageWithURL(ui::ImageView *view, const QString &url, int placeholderType,
                            img::LoadCompletion completed)
{
    kx_setWiFiImageWithURL(view, urlWithString(url), kxplaceholder::imageWithType(placeholderType),
                           std::move(completed));
}

int retryCount(const ui::View *view)
{
    const std::any *value = view ? view->attachedObject(kRetryCount) : nullptr;
    const int *count = value ? std::any_cast<int>(value) : nullptr;
    return count ? *count : 0;
}

void setRetryCount(ui::View *view, int count)
{
    if (view)
        view->setAttachedObject(kRetryCount, count);
}

void removeRetryCount(ui::View *view)
{
    if (view)
        view->setAttachedObject(kRetryCount, std::any());
}

img::LoadCompletion retryingCompletion(ui::View *view, std::function<void(const QUrl &)> again,
                                       std::function<void()> shown, img::LoadCompletion completed)
{
    QPointer<ui::View> guard(view);
    return [guard, again = std::move(again), shown = std::move(shown),
            completed = std::move(completed)](const img::LoadResult &result) {
        if (!guard)
            return;
        if (!result.image.isNull()) {
            shown();
            removeRetryCount(guard);
        } else if (const int count = retryCount(guard); count < MaxRetries) {
            setRetryCount(guard, count + 1);
            again(result.url);
            return;
        }
        if (completed)
            completed(result);
    };
}

QUrl urlWithString(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

bool isCached(const QUrl &url)
{
    const auto loader = img::ImageLoader::shared();
    return loader && !loader->cachedImage(img::ImageLoader::cacheKey(url)).isNull();
}

} // namespace kxwebimage
