#include "usercenter/KXUserRootManager.h"

void KXUserRootManager::applicationDidBecomeActive(ui::Application *)
{
    // The currency names ("coins.nametype") are asked for here once the first
    // request stack exists; until then the stored "coins" stay as they are.
}
