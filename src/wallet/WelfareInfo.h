#pragma once

#include "wallet/WelfareInfoData.h"

#include "network/KBaseContent.h"

// The reply of "freegains.list": the offers, in the server's order.
class WelfareInfo : public KBaseContent {
public:
    QString code;
    KXArrayOf<WelfareInfoData> data;
    QString list_size;
    QString message;

    KX_RECORD_KEEPING_EXTRINFO(WelfareInfo, KBaseContent, code, data, list_size, message)
};
