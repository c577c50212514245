/*
 * Registers the community screens one after another and reports whether all of them succeeded.
 */
#include "community/CommunityScreens.h"

#include "community/NewDynamicRootVC.h"
#include "community/VZDynamicRootVC.h"
#include "community/VZRecommendListRoot.h"
#include "community/ZVSearchFeedsVC.h"

// Each screen's registerByName keeps its own once-only flag.
bool CommunityScreens::registerAll()
{
    bool registered = true;
    // Unlike &&, &= does not short-circuit, so one failure doesn't keep later screens from
    // registering.
    registered &= NewDynamicRootVC::registerByName();
    registered &= VZRecommendListRoot::registerByName();
    registered &= VZDynamicRootVC::registerByName();
    registered &= ZVSearchFeedsVC::registerByName();
    return registered;
}
