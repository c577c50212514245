#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

// The virtual-currency task actions of the game server.
namespace KXRequestManagerTask {

// "taskcenter.itemshare" {type} in the "v1" envelope: reports a share of
// that kind ("info" for a news item). The type is screened; either block
// may be empty. Answers the request handle; success gets the reply map.
int itemshareByType(QString type, KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerTask
