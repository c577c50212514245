#pragma once

#include "network/KBaseContent.h"

// A stake choice as an object; no list holds these (the offered stakes are
// texts), and reading one keeps the whole source in extrInfo.
class BetInfoV2DataBet_score_options : public KBaseContent {
public:
    KX_RECORD_KEEPING_EXTRINFO(BetInfoV2DataBet_score_options, KBaseContent)
};
