#include "community/CommunityScreens.h"

#include "community/NewDynamicRootVC.h"

// Each screen's registerByName keeps its own once-only flag.
bool CommunityScreens::registerAll()
{
    bool registered = true;
    registered &= NewDynamicRootVC::registerByName();
    return registered;
}
