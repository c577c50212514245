#pragma once

#include "guide/model/StrategyStatusData.h"

#include "network/KBaseContent.h"

// The new and hot marks of the guide entries ("guidedata.taglist"); only data is read.
class StrategyStatusInfo : public KBaseContent {
public:
    KXArrayOf<StrategyStatusData> data;

    KX_RECORD(StrategyStatusInfo, KBaseContent, data)
};
