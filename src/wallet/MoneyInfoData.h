#pragma once

#include "network/KBaseContent.h"

// The user's balances: the field of a currency key "k" is "k_coins".
class MoneyInfoData : public KBaseContent {
public:
    QString a_coins;
    QString b_coins;

    KX_RECORD_KEEPING_EXTRINFO(MoneyInfoData, KBaseContent, a_coins, b_coins)
};
