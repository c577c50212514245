#include "LiveProfileStandIn.h"

#include "foundation/ClassRegistry.h"

namespace livetest {

LiveProfileStandIn::LiveProfileStandIn() = default;
LiveProfileStandIn::~LiveProfileStandIn() = default;

bool LiveProfileStandIn::registerAsProfile()
{
    // The static runs the registration once; later calls return that first result.
    static const bool registered =
        fnd::ClassRegistry::registerClass<LiveProfileStandIn, ui::ViewController>(QStringLiteral("UserDetailInfoVC"));
    return registered;
}

} // namespace livetest
