#pragma once

#include "inscription/model/SkinDiscountData.h"

#include "network/KBaseContent.h"

// The reply of "aroundthegame.heroskindiscount": the response envelope with its records.
class SkinDiscountList : public KBaseContent {
public:
    QString code;
    QString message;
    QString list_size;
    KXArrayOf<SkinDiscountData> data;

    KX_RECORD(SkinDiscountList, KBaseContent, code, message, list_size, data)
};
