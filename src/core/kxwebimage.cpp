#include "core/kxwebimage.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"

#include "image/ImageLoader.h"
#include "image/ImageViewLoading.h"

#include "ui/controls/ImageView.h"

#include <QPointer>

#include <memory>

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
    // the loader, so a retry always asks again for the address on show. The
    // caller's completion is shared by the retry and the final report: the
    // loader copies what it is handed several times a load.
    auto shared = std::make_shared<const img::LoadCompletion>(std::move(completed));
    auto again = [view, placeholder, shared](const QUrl &address) {
        kx_setImageWithURL(view, address, placeholder, *shared);
    };
    img::LoadCompletion report;
    if (*shared)
        report = [shared](const img::LoadResult &result) { (*shared)(result); };
    img::ImageViewLoading::setImageWithURL(
        view, url, placeholder, img::AvoidDecode,
        retryingCompletion(view, std::move(again), [view] { showLoaded(view); }, std::move(report)));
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
    kx_setPlaceholder(view, placeholder);
}

void kx_setPlaceholder(ui::ImageView *view, const ui::Image &placeholder)
{
    if (!view)
        return;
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
    // Held once behind a shared pointer: each copy the loader makes of the
    // completion is then a count, not a copy of every function in it.
    struct Parts {
        QPointer<ui::View> guard;
        std::function<void(const QUrl &)> again;
        std::function<void()> shown;
        img::LoadCompletion completed;
    };
    auto parts = std::make_shared<const Parts>(Parts{view, std::move(again), std::move(shown), std::move(completed)});
    return [parts](const img::LoadResult &result) {
        const QPointer<ui::View> &guard = parts->guard;
        if (!guard)
            return;
        if (!result.image.isNull()) {
            parts->shown();
            removeRetryCount(guard);
        } else if (const int count = retryCount(guard); count < MaxRetries) {
            setRetryCount(guard, count + 1);
            parts->again(result.url);
            return;
        }
        if (parts->completed)
            parts->completed(result);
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
