#pragma once

#include "network/KBaseContent.h"

// One discounted hero. moneytype names the currency ("1" gold, "2" diamonds,
// "3" vouchers); any other value makes after_price a text shown in place of
// a price. discount is the ribbon's ready-made text. Unknown keys wait in
// extrInfo.
class HeroDiscountData : public KBaseContent {
public:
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

    KX_RECORD_KEEPING_EXTRINFO(HeroDiscountData, KBaseContent, end_time, status, id, start_time, discount, moneytype,
                               create_time, hero_id, pre_price, after_price)
};
