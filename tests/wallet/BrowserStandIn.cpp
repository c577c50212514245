#include "BrowserStandIn.h"

namespace wallettest {

BrowserStandIn::BrowserStandIn() = default;
BrowserStandIn::~BrowserStandIn() = default;
NamedStandIn::NamedStandIn() = default;
NamedStandIn::~NamedStandIn() = default;

} // namespace wallettest
