#pragma once

#include "network/KBaseContent.h"

// One discounted skin: skin_id names the skin among the skins of hero_id.
// moneytype "1" to "3" are the currencies, "4" makes after_price a text shown
// in place of a price, any other value leaves the currency as it was.
// Unknown keys wait in extrInfo.
class SkinDiscountData : public KBaseContent {
public:
    QString skin_id;
    QString end_time;
    QString status;
    QString id;
    QString start_time;
    QString discount;
    QString moneytype;
    QString create_time;
    QString hero_id;
    QString pre_price;
    QString after_price;

    KX_RECORD_KEEPING_EXTRINFO(SkinDiscountData, KBaseContent, skin_id, end_time, status, id, start_time, discount,
                               moneytype, create_time, hero_id, pre_price, after_price)
};
