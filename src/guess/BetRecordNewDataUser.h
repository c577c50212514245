#pragma once

#include "network/KBaseContent.h"
#include "network/KXUnread.h"

// The current user's block of a guess seen through a bet.
class BetRecordNewDataUser : public KBaseContent {
public:
    // Declared but never filled: the reply's value stays in extrInfo.
    KXUnread<KXArrayOf<QString>> usable_score_array;
    QString nickname;
    QString usable_score;

    KX_RECORD_KEEPING_EXTRINFO(BetRecordNewDataUser, KBaseContent, usable_score_array, nickname, usable_score)
};
