#include "core/kxwebbutton.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "image/ButtonLoading.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"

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
    // As for image views: only the state's current load is ever told.
    auto again = [button, state, placeholder, completed](const QUrl &address) {
        kx_setImageWithURL(button, address, state, placeholder, completed);
    };
    img::ButtonLoading::setImageWithURL(
        button, url, state, placeholder, img::LoadDefault,
        kxwebimage::retryingCompletion(button, std::move(again), [button] { showLoaded(button); },
                                       std::move(completed)));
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
