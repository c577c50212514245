#pragma once

#include "network/KXObjectClass.h"
#include "network/KXRequestBlocks.h"

// The wallet's actions among the request manager's miscellaneous ones.
namespace KXRequestManagerTemp {

// "coins.info" to the user server; the reply as the caller's class, or the
// reply map without one.
int coinsInfoWithSuccess(KXSuccess success, KXFailure failure, const KXObjectClass &objectClass = {});
// "taskcenter.list" to the game server. The class is not used: success
// always gets the reply envelope as a map (build a KXTaskCenterList from it).
int taskcenterListWithSuccess(KXSuccess success, KXFailure failure, const KXObjectClass &objectClass = {});

} // namespace KXRequestManagerTemp
