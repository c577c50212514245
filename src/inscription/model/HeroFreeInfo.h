#pragma once

#include "inscription/model/HeroFreeInfoData.h"

#include "network/KBaseContent.h"

// The reply of "aroundthegame.herofree": the response envelope with its records.
class HeroFreeInfo : public KBaseContent {
public:
    QString code;
    QString message;
    QString list_size;
    KXArrayOf<HeroFreeInfoData> data;

    KX_RECORD(HeroFreeInfo, KBaseContent, code, message, list_size, data)
};
