#pragma once

#include "network/KXRequestBlocks.h"

#include <QVariant>

// The advertising requests of the request manager's "temp" group.
namespace KXRequestManagerTemp {

// "ad.list" with the screen position ("gonglue_top" the guide tab): the
// banner list as a VZAdList. A position that is no text, or "<null>", goes
// out as "". Answers the request handle.
int adListWithType(QVariant position, KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerTemp
