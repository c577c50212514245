#include "BrowserStandIn.h"

namespace wallettest {

BrowserStandIn::BrowserStandIn() = default;
BrowserStandIn::~BrowserStandIn() = default;

} // namespace wallettest
