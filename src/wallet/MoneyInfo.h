/*
 * Holds the balances reply as a record; `data` starts out null, so test it before reading a
 * balance.
 */
#pragma once

#include "wallet/MoneyInfoData.h"

#include "network/KBaseContent.h"

#include <memory>

// The reply of "coins.info".
class MoneyInfo : public KBaseContent {
public:
    QString code;
    std::shared_ptr<MoneyInfoData> data;
    QString list_size;
    QString message;

    KX_RECORD_KEEPING_EXTRINFO(MoneyInfo, KBaseContent, code, data, list_size, message)
};
