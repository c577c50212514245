/*
 * Defines the page's defaulted constructor and destructor out of line.
 */
#include "TaskWebStandIn.h"

namespace usercentertest {

TaskWebStandIn::TaskWebStandIn() = default;

TaskWebStandIn::~TaskWebStandIn() = default;

} // namespace usercentertest
