#include "MatchBrowserStandIn.h"

#include "foundation/ClassRegistry.h"

namespace matchtest {

MatchBrowserStandIn::MatchBrowserStandIn() = default;
MatchBrowserStandIn::~MatchBrowserStandIn() = default;

bool MatchBrowserStandIn::registerAsBrowser()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<MatchBrowserStandIn, ui::ViewController>(QStringLiteral("WebVC"));
    return registered;
}

} // namespace matchtest
