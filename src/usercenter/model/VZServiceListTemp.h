/*
 * Keeps one record per phone platform; each pointer starts null, so test it before reading its
 * lists.
 */
#pragma once

#include "usercenter/model/VZServiceListData.h"

#include "network/KBaseContent.h"

#include <memory>

// The server lists by phone platform.
class VZServiceListTemp : public KBaseContent {
public:
    std::shared_ptr<VZServiceListData> android_list;
    std::shared_ptr<VZServiceListData> ios_list;

    KX_RECORD_KEEPING_EXTRINFO(VZServiceListTemp, KBaseContent, android_list, ios_list)
};
