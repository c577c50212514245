#pragma once

#include "advert/SplashViewControllerDelegate.h"

// The engine as the splash screen's delegate: each outcome goes to the
// engine's operation of the same name.
class KXEngineSplashDelegate : public SplashViewControllerDelegate {
public:
    ui::Image placehoderImage() override;
    void splashViewControllerDidSplashAdLoad(SplashViewController *splash, bool loaded) override;
    void splashViewControllerDidClichedAdUrl(SplashViewController *splash, KXAdClickKind kind,
                                             const QUrl &url) override;
    void splashViewControllerDidSplashAdDismiss(SplashViewController *splash) override;
};
