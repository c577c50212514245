#pragma once

#include "inscription/model/HeroDiscountData.h"

#include "network/KBaseContent.h"

// The reply of "aroundthegame.herodiscount": the response envelope with its records.
class HeroDiscountList : public KBaseContent {
public:
    QString code;
    QString message;
    QString list_size;
    KXArrayOf<HeroDiscountData> data;

    KX_RECORD(HeroDiscountList, KBaseContent, code, message, list_size, data)
};
