#pragma once

#include "inscription/model/HeroSkinInfoData.h"

#include "network/KBaseContent.h"

// A skin table file as one document: its "data" rows.
class HeroSkinInfo : public KBaseContent {
public:
    KXArrayOf<HeroSkinInfoData> data;

    KX_RECORD(HeroSkinInfo, KBaseContent, data)
};
