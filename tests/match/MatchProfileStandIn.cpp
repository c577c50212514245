#include "MatchProfileStandIn.h"

#include "foundation/ClassRegistry.h"

namespace matchtest {

MatchProfileStandIn::MatchProfileStandIn() = default;
MatchProfileStandIn::~MatchProfileStandIn() = default;

bool MatchProfileStandIn::registerAsProfile()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<MatchProfileStandIn, ui::ViewController>(QStringLiteral("UserDetailInfoVC"));
    return registered;
}

} // namespace matchtest
