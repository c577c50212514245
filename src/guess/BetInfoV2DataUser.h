#pragma once

#include "network/KBaseContent.h"
#include "network/KXUnread.h"

// The current user's block of a guess: the balance in the guess's currency.
class BetInfoV2DataUser : public KBaseContent {
public:
    QString usable_score;
    // Declared but never filled: the reply's value stays in extrInfo.
    KXUnread<KXArrayOf<QString>> usable_score_array;

    KX_RECORD_KEEPING_EXTRINFO(BetInfoV2DataUser, KBaseContent, usable_score, usable_score_array)
};
