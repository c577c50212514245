#pragma once

#include "network/KBaseContent.h"

// A stake choice as an object; no list holds these, and reading one keeps
// the whole source in extrInfo.
class BetRecordNewDataBet_score_options : public KBaseContent {
public:
    KX_RECORD_KEEPING_EXTRINFO(BetRecordNewDataBet_score_options, KBaseContent)
};
