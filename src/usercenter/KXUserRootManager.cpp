#include "usercenter/KXUserRootManager.h"

#include "usercenter/KXPersonPhotoViewController.h"
#include "usercenter/UserDetailInfoVC.h"

#include "wallet/KXMoneyDefaults.h"

namespace {

// The user centre's screens that others make by class name; the manager is
// what the application surely links of this library.
[[maybe_unused]] const bool kUserRootScreensRegistered =
    KXPersonPhotoViewController::registerByName() && UserDetailInfoVC::registerByName();

} // namespace

void KXUserRootManager::applicationDidBecomeActive(ui::Application *)
{
    // The guessing screens read the currency they work in from the defaults;
    // the guess server says which one bets use.
    KXMoneyDefaults::refreshCurrencyInUse();
}
