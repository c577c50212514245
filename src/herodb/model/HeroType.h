#pragma once

#include "herodb/model/HeroTypeData.h"

#include "network/KBaseContent.h"

// A whole table document of hero types: its rows under "data", in table order.
// The document's other keys stay in extrInfo, and so does "data" itself
// when it yields no row.
class HeroType : public KBaseContent {
public:
    KXArrayOf<HeroTypeData> data;

    KX_RECORD_KEEPING_EXTRINFO(HeroType, KBaseContent, data)
};
