#include "LiveRoomStandIn.h"

#include "match/LiveRoomRoute.h"

#include "foundation/ClassRegistry.h"

namespace livetest {

LiveRoomStandIn::LiveRoomStandIn() = default;
LiveRoomStandIn::~LiveRoomStandIn() = default;

bool LiveRoomStandIn::registerAsLiveRoom()
{
    // Held in a static, so repeated calls do not register again.
    static const bool registered =
        fnd::ClassRegistry::registerClass<LiveRoomStandIn, ui::ViewController>(LiveRoomRoute::ScreenName);
    return registered;
}

} // namespace livetest
