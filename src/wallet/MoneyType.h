#pragma once

#include "wallet/MoneyTypeData.h"

#include "network/KBaseContent.h"

#include <memory>

// The reply of "coins.nametype" on the older request stack.
class MoneyType : public KBaseContent {
public:
    QString code;
    std::shared_ptr<MoneyTypeData> data;
    QString list_size;
    QString message;

    KX_RECORD_KEEPING_EXTRINFO(MoneyType, KBaseContent, code, data, list_size, message)
};
