/*
 * Presents the login screen over the current root controller.
 */
#include "account/KXUser+Brel.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"

void KXUserBrel::doLoginWithResult(KXLoginResultBlock result)
{
    BZInteractiveNavigationController *navigation = KXLoginVC::loginWithResult(std::move(result));
    ui::ViewController *presenter = KXAppEngine::shareEngine().currentRootViewController();
    if (!presenter) {
        // Without a presenter nothing takes over the navigation controller, so it is freed here.
        delete navigation;
        return;
    }
    presenter->presentViewController(navigation, true);
}
