#pragma once

#include "guess/BetMapLevel.h"

// The top level of the path ("%@\n最高奖励" on the map).
class LevelDestination : public BetMapLevel<LevelDestination> {};
