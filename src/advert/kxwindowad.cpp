#include "advert/kxwindowad.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"

#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/controllers/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"

#include <QPointer>
#include <QUrl>

namespace {

const QString kSwitchKey = QStringLiteral("f_splash_ad");
const QString kStoreSection = QStringLiteral("首页广告");
const QString kStoreLinkKey = QStringLiteral("appstoreUrl");
const QString kBackgroundColorKey = QStringLiteral("B14");
const QString kAdvertPicture = QStringLiteral("广告图_fix_300250");
const QString kClosePicture = QStringLiteral("ad_x");

// The advert's size follows the screen width, by the 375-point design.
constexpr double kDesignWidth = 375;
constexpr double kAdvertWidth = 288;
constexpr double kAdvertHeight = 340;
constexpr double kAdvertCornerRadius = 12;

ui::Button *advertButton(ui::View *layer, ui::Window *window)
{
    const double screenWidth = ui::Screen::bounds().width();
    auto *button = new ui::Button;
    button->setFrame(ui::Rect(0, 0, screenWidth * kAdvertWidth / kDesignWidth,
                              screenWidth * kAdvertHeight / kDesignWidth));
    button->setCenter(layer->bounds().center());
    button->setCornerRadius(kAdvertCornerRadius);
    button->setClipsToBounds(true);
    button->setImage(ui::imageNamed(kAdvertPicture), ui::ControlStateNormal);
    const QPointer<ui::Window> guarded(window);
    button->addTarget(ui::TouchUpInside, layer, [guarded] { kxwindowad::jumpToAppStrore(guarded); });
    return button;
}

// Its centre on the advert's top right corner.
ui::Button *closeButton(ui::View *layer, const ui::Button *advert, ui::Window *window)
{
    auto *button = new ui::Button;
    button->setImage(ui::imageNamed(kClosePicture), ui::ControlStateNormal);
    button->sizeToFit();
    button->setCenter(ui::Point(advert->frame().maxX(), advert->frame().minY()));
    const QPointer<ui::Window> guarded(window);
    button->addTarget(ui::TouchUpInside, layer, [guarded] { kxwindowad::removeAd(guarded); });
    return button;
}

QUrl storeLink()
{
    const QVariantMap section = KXAppEngine::dictionaryForSystemKey(kStoreSection).value_or(QVariantMap());
    const QVariant link = section.value(kStoreLinkKey);
    return link.typeId() == QMetaType::QString ? QUrl(link.toString()) : QUrl();
}

} // namespace

namespace kxwindowad {

void updateSplashAd(ui::Window *window)
{
    if (kxscan::leadingInteger<int>(KXAppEngine::stringForUCMKey(kSwitchKey)) == 1)
        showAd(window);
    else
        removeAd(window);
}

void showAd(ui::Window *window)
{
    if (!window || window->viewWithTag(kAdvertTag))
        return;
    auto *layer = new ui::View(window->bounds());
    layer->setTag(kAdvertTag);
    layer->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    kxconfig::setConfigBackground(layer, kBackgroundColorKey);
    ui::Button *advert = advertButton(layer, window);
    layer->addSubview(advert);
    layer->addSubview(closeButton(layer, advert, window));
    window->addSubview(layer);
}

void removeAd(ui::Window *window)
{
    if (!window)
        return;
    if (ui::View *layer = window->viewWithTag(kAdvertTag))
        layer->removeFromSuperview();
}

void jumpToAppStrore(ui::Window *window)
{
    removeAd(window);
    const QUrl link = storeLink();
    if (link.isValid() && !link.isEmpty())
        ui::Application::sharedApplication()->openURL(link);
}

} // namespace kxwindowad
