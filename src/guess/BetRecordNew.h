#pragma once

#include "guess/BetRecordNewData.h"

#include "network/KBaseContent.h"

#include <memory>

// The reply of "bet.betrecordnew": a guess with one bet of the user's.
class BetRecordNew : public KBaseContent {
public:
    QString code;
    std::shared_ptr<BetRecordNewData> data;
    QString list_size;
    QString message;

    KX_RECORD_KEEPING_EXTRINFO(BetRecordNew, KBaseContent, code, data, list_size, message)
};
