#pragma once

#include "ui/controls/Image.h"

#include <QUrl>

class SplashViewController;

// What a tap on a splash advert asks for.
enum KXAdClickKind : int {
    KXAdClickKindInnerURL = 0, // the address in the in-application web page
    KXAdClickKindAppStore = 1, // the store's product page
    KXAdClickKindOuterURL = 2, // the address outside the application
};

// Hears the splash screen's one outcome. Every operation is optional: the
// defaults do nothing (and give no picture).
class SplashViewControllerDelegate {
public:
    virtual ~SplashViewControllerDelegate() = default;

    // Shown while the screen is built, until an advert's picture replaces it.
    virtual ui::Image placehoderImage() { return {}; }
    // No advert can be shown; `loaded` is then false (never sent true).
    virtual void splashViewControllerDidSplashAdLoad(SplashViewController *splash, bool loaded) {}
    // The advert was tapped; the address may be empty.
    virtual void splashViewControllerDidClichedAdUrl(SplashViewController *splash, KXAdClickKind kind,
                                                     const QUrl &url) {}
    // The count-down ran out or the skip button was tapped.
    virtual void splashViewControllerDidSplashAdDismiss(SplashViewController *splash) {}
};
