#pragma once

#include "herodb/model/HeroSummonerInfoData.h"

#include "network/KBaseContent.h"

// A whole table document of summoner skills: its rows under "data", in table order.
// The document's other keys stay in extrInfo, and so does "data" itself
// when it yields no row.
class HeroSummonerInfo : public KBaseContent {
public:
    KXArrayOf<HeroSummonerInfoData> data;

    KX_RECORD_KEEPING_EXTRINFO(HeroSummonerInfo, KBaseContent, data)
};
