#pragma once

#include "guess/BetRecordsData.h"

#include "network/KBaseContent.h"

// The reply of "bet.mybetrecords": one page of the guesses the user bet on.
// A page of fewer rows than list_size is the last; the next page is asked
// for with the last row's sort.
class BetRecords : public KBaseContent {
public:
    QString code;
    KXArrayOf<BetRecordsData> data;
    QString message;
    QString list_size;

    KX_RECORD_KEEPING_EXTRINFO(BetRecords, KBaseContent, code, data, message, list_size)
};
