#include "app/lib/KXEngineSplashDelegate.h"

#include "core/KXAppEngine.h"

ui::Image KXEngineSplashDelegate::placehoderImage()
{
    return KXAppEngine::shareEngine().placehoderImage();
}

void KXEngineSplashDelegate::splashViewControllerDidSplashAdLoad(SplashViewController *splash, bool loaded)
{
    KXAppEngine::shareEngine().splashViewControllerDidSplashAdLoad(splash, loaded);
}

void KXEngineSplashDelegate::splashViewControllerDidClichedAdUrl(SplashViewController *splash, KXAdClickKind kind,
                                                                 const QUrl &url)
{
    KXAppEngine::shareEngine().splashViewControllerDidClichedAdUrl(splash, kind, url);
}

void KXEngineSplashDelegate::splashViewControllerDidSplashAdDismiss(SplashViewController *splash)
{
    KXAppEngine::shareEngine().splashViewControllerDidSplashAdDismiss(splash);
}
