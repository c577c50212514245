#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

// The community's favourite actions, in the request manager's "temp" group.
namespace KXRequestManagerTemp {

// Favourites a target (action 0, "userfav.add") or takes it back (action 1,
// "userfav.delete"), sending target_type ("0" a post or news item) and
// target_id. Any other action is treated as 1: no caller passes one. Success
// gets the reply map. Answers the request handle.
int favTopicWithType(QString targetType, QString target_id, int action, KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerTemp
