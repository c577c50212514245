#pragma once

#include "guess/BetMapLevel.h"

// The level the user has reached ("%@\n当前奖励" on the map).
class LevelCurrent : public BetMapLevel<LevelCurrent> {};
