#pragma once

#include "image/LoadResult.h"

#include "ui/controls/Image.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace ui {
class ImageView;
class View;
}

// Remote pictures into image views, as every screen shows them: the
// placeholder centred on the "B1" field while loading, scale-to-fill on a
// clear field once the picture is in, and up to two more attempts after a
// failure before the completion hears of it (image null). The completion
// hears the loader's result unchanged, and nothing once the view is gone.
//
// A newer load into the same view supersedes the older one without a word
// (img::ImageViewLoading), so an older attempt is never retried into a view
// that has moved on to another address, as a reused cell does.
//
// The WiFi forms save traffic: while the user saves traffic on a cellular
// network (KXAppEngine::isSaveNetworkModel) they only show what the caches
// hold; an uncached picture leaves the placeholder and is never fetched nor
// reported. Main thread only.
namespace kxwebimage {

void kx_setImageWithURL(ui::ImageView *view, const QUrl &url, const ui::Image &placeholder,
                        img::LoadCompletion completed = {});
// The text as an address, without escaping (text that is no address gives
// none); the placeholder of the type (kxplaceholder::imageWithType).
void kx_setImageWithURL(ui::ImageView *view, const QString &url, int placeholderType,
                        img::LoadCompletion completed = {});
void kx_setWiFiImageWithURL(ui::ImageView *view, const QUrl &url, const ui::Image &placeholder,
                            img::LoadCompletion completed = {});
void kx_setWiFiImageWithURL(ui::ImageView *view, const QString &url, int placeholderType,
                            img::LoadCompletion completed = {});
// The placeholder centred on the loading field, as a load begins, but no
// load: one under way into the view is dropped, so it cannot land over it.
void kx_setPlaceholder(ui::ImageView *view, const ui::Image &placeholder);

// The attempts that followed failures since the view's last success; it
// belongs to the view, not to one address (buttons keep theirs the same way).
int retryCount(const ui::View *view);
void setRetryCount(ui::View *view, int count);
void removeRetryCount(ui::View *view);
// The completion both image views and buttons load with: a success runs
// `shown`, clears the count and tells `completed`; a failure runs `again`
// with the address while attempts remain, else tells `completed`. Nothing
// runs once the view is gone.
img::LoadCompletion retryingCompletion(ui::View *view, std::function<void(const QUrl &)> again,
                                       std::function<void()> shown, img::LoadCompletion completed);

// An address from the text as it stands; none for text that is no address.
QUrl urlWithString(const QString &text);
// Whether the shared loader's memory or disk cache holds the address's
// picture; asks no server.
bool isCached(const QUrl &url);

// Failed attempts retried per call before the completion is told.
constexpr int MaxRetries = 2;
inline const QString LoadingBackgroundKey = QStringLiteral("B1");

} // namespace kxwebimage
