#pragma once

#include "guess/BetRankListData.h"

#include "network/KBaseContent.h"

#include <memory>

// The reply of "bet.betissuerank": the board of the current ("0") or the
// previous ("1") period.
class BetRankList : public KBaseContent {
public:
    QString code;
    std::shared_ptr<BetRankListData> data; // always made, whatever the reply's data
    QString message;
    QString list_size;

    KX_RECORD_KEEPING_EXTRINFO(BetRankList, KBaseContent, code, data, message, list_size)
};
