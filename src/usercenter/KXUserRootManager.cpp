#include "usercenter/KXUserRootManager.h"

#include "usercenter/KXPersonPhotoViewController.h"
#include "usercenter/UserDetailInfoVC.h"

namespace {

// The user centre's screens that others make by class name; the manager is
// what the application surely links of this library.
[[maybe_unused]] const bool kUserRootScreensRegistered =
    KXPersonPhotoViewController::registerByName() && UserDetailInfoVC::registerByName();

} // namespace

void KXUserRootManager::applicationDidBecomeActive(ui::Application *)
{
    // The currency names ("coins.nametype") are asked for here once the first
    // request stack exists; until then the stored "coins" stay as they are.
}
