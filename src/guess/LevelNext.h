#pragma once

#include "guess/BetMapLevel.h"

// The next level of the path ("%@\n下一阶段" on the map).
class LevelNext : public BetMapLevel<LevelNext> {};
