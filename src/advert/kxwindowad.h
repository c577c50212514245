#pragma once

namespace ui {
class Window;
}

// The home advert overlay over the application's window: one fixed advert
// picture from the bundle, centred on a full-window layer, whose tap opens the
// store link of the system configuration ("首页广告" / "appstoreUrl") and whose
// close button removes the layer. The remote configuration decides whether it
// shows ("f_splash_ad" reading 1 as a number); the engine refreshes it when the
// main screen is built and after every newer remote configuration.
namespace kxwindowad {

// The layer's view tag; a window has at most one such layer.
constexpr int kAdvertTag = 9854624;

// showAd when "f_splash_ad" reads 1, else removeAd.
void updateSplashAd(ui::Window *window);
// Builds the layer on top of the window unless it has one already.
void showAd(ui::Window *window);
void removeAd(ui::Window *window);
// Removes the layer, then opens the store link outside the application.
void jumpToAppStrore(ui::Window *window);

} // namespace kxwindowad
