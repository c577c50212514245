#include "core/kxwebbutton.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "image/ButtonLoading.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"

#include <QPointer>

namespace {

void showLoadingField(ui::Button *button)
{
    kxconfig::setConfigBackground(button, kxwebimage::LoadingBackgroundKey);
    button->imageView()->setContentMode(ui::ContentMode::Center);
}

void showLoaded(ui::Button *button)
{
    button->imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
    button->setBackgroundColor(Qt::transparent);
}

} // namespace

namespace kxwebbutton {

void kx_setImageWithURL(ui::Button *button, const QUrl &url, ui::ControlStates state, const ui::Image &placeholder,
                        img::LoadCompletion completed)
{
    if (!button)
        return;
    showLoadingField(button);
    QPointer<ui::Button> guard(button);
    // As for image views: only the state's current load is ever told.
    auto done = [guard, state, placeholder, completed](const img::LoadResult &result) {
        if (!guard)
            return;
        if (!result.image.isNull()) {
            showLoaded(guard);
            kxwebimage::removeRetryCount(guard);
            if (completed)
                completed(result);
            return;
        }
        const int count = kxwebimage::retryCount(guard);
        if (count < kxwebimage::MaxRetries) {
            kxwebimage::setRetryCount(guard, count + 1);
            kx_setImageWithURL(guard, result.url, state, placeholder, completed);
            return;
        }
        if (completed)
            completed(result);
    };
    img::ButtonLoading::setImageWithURL(button, url, state, placeholder, img::LoadDefault, std::move(done));
}

void kx_setImageWithURL(ui::Button *button, const QString &url, ui::ControlStates state, int placeholderType,
                        img::LoadCompletion completed)
{
    kx_setImageWithURL(button, kxwebimage::urlWithString(url), state, kxplaceholder::imageWithType(placeholderType),
                       std::move(completed));
}

void kx_setWiFiImageWithURL(ui::Button *button, const QUrl &url, ui::ControlStates state,
                            const ui::Image &placeholder, img::LoadCompletion completed)
{
    if (!button)
        return;
    if (!KXAppEngine::isSaveNetworkModel() || kxwebimage::isCached(url)) {
        kx_setImageWithURL(button, url, state, placeholder, std::move(completed));
        return;
    }
    showLoadingField(button);
    // An earlier load into the state must not land over the placeholder.
    img::ButtonLoading::cancelImageLoad(button, state);
    button->setImage(placeholder, state);
}

void kx_setWiFiImageWithURL(ui::Button *button, const QString &url, ui::ControlStates state, int placeholderType,
                            img::LoadCompletion completed)
{
    kx_setWiFiImageWithURL(button, kxwebimage::urlWithString(url), state,
                           kxplaceholder::imageWithType(placeholderType), std::move(completed));
}

} // namespace kxwebbutton
