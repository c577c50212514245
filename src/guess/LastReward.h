#pragma once

#include "guess/LastRewardData.h"

#include "network/KBaseContent.h"

// The reply of "bet.myrewardrecords": the user's past periods, a page.
class LastReward : public KBaseContent {
public:
    QString code;
    KXArrayOf<LastRewardData> data;
    QString list_size; // the page size: fewer rows means the last page
    QString message;

    KX_RECORD_KEEPING_EXTRINFO(LastReward, KBaseContent, code, data, list_size, message)
};
