#pragma once

#include "guide/model/PLMFactionListData.h"

#include "network/KBaseContent.h"

// A faction file of the data pack; the faction grid shows its data.
class PLMFactionList : public KBaseContent {
public:
    QString code, message;
    KXArrayOf<PLMFactionListData> data;

    KX_RECORD(PLMFactionList, KBaseContent, code, message, data)
};
