#include "RulesPageStandIn.h"

namespace guessscreenstest {

RulesPageStandIn::RulesPageStandIn() = default;

RulesPageStandIn::~RulesPageStandIn() = default;

} // namespace guessscreenstest
