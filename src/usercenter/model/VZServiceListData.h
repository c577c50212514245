#pragma once

#include "usercenter/model/VZServiceListDataItem.h"

#include "network/KBaseContent.h"

// The servers of one phone platform, by account platform.
class VZServiceListData : public KBaseContent {
public:
    KXArrayOf<VZServiceListDataItem> wechat;
    KXArrayOf<VZServiceListDataItem> qq;

    KX_RECORD_KEEPING_EXTRINFO(VZServiceListData, KBaseContent, wechat, qq)
};
