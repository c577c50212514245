#pragma once

#include "account/KXLoginVC.h"

// Asking for a login from anywhere.
namespace KXUserBrel {

// Presents the login screen in its own navigation controller, animated, on
// the engine's current root screen, also while a user is logged in (callers
// test KXUser::isLogin() first). The block as KXLoginVC reports it.
void doLoginWithResult(KXLoginResultBlock result);

} // namespace KXUserBrel
