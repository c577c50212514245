#pragma once

#include "network/KBaseContent.h"

// A stake choice as an object. The guess's stake list holds texts, so no
// list holds these; one built from a dictionary keeps it all in extrInfo.
class KXPollDataBet_score_options : public KBaseContent {
public:
    KX_RECORD_KEEPING_EXTRINFO(KXPollDataBet_score_options, KBaseContent)
};
