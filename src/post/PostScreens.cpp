#include "post/PostScreens.h"

#include "post/NewFeedDetailVC.h"
#include "post/VZDynamicPublish.h"
#include "post/VZFeedDetailVC.h"
#include "post/VZReportVC.h"

#include "community/CommunityDetailMakers.h"

// Each screen's registerByName keeps its own once-only flag.
bool PostScreens::registerAll()
{
    bool registered = true;
    registered &= VZFeedDetailVC::registerByName();
    registered &= NewFeedDetailVC::registerByName();
    registered &= VZReportVC::registerByName();
    registered &= VZDynamicPublish::registerByName();
    // The tag lists open a post's detail from its row.
    CommunityDetailMakers::setPostDetailMaker(
        [](const CommunityDetailMakers::Post &post) { return std::make_unique<VZFeedDetailVC>(post); });
    return registered;
}
