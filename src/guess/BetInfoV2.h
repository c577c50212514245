#pragma once

#include "guess/BetInfoV2Data.h"

#include "network/KBaseContent.h"

#include <memory>

// The reply of "bet.infov2": one guess.
class BetInfoV2 : public KBaseContent {
public:
    QString code;
    std::shared_ptr<BetInfoV2Data> data;
    QString list_size;
    QString message;

    KX_RECORD_KEEPING_EXTRINFO(BetInfoV2, KBaseContent, code, data, list_size, message)
};
