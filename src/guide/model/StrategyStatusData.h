#pragma once

#include "network/KBaseContent.h"

// One mark of a guide entry: tagtype "1" always shows, "2" hides after a tap
// until its version grows.
class StrategyStatusData : public KBaseContent {
public:
    QString guide_id, tagtype, version, icon_ossdata, name;

    KX_RECORD(StrategyStatusData, KBaseContent, guide_id, tagtype, version, icon_ossdata, name)
};
