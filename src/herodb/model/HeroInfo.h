#pragma once

#include "herodb/model/HeroInfoData.h"

#include "network/KBaseContent.h"

// A whole table document of heroes: its rows under "data", in table order.
// The document's other keys stay in extrInfo, and so does "data" itself
// when it yields no row.
class HeroInfo : public KBaseContent {
public:
    KXArrayOf<HeroInfoData> data;

    KX_RECORD_KEEPING_EXTRINFO(HeroInfo, KBaseContent, data)
};
