/*
 * Pairs the reply's own texts with one nested counters record, whose pointer is null until
 * something sets it.
 */
#pragma once

#include "usercenter/model/UserUgcDataData.h"

#include "network/KBaseContent.h"

#include <memory>

// The reply of "user.getmyugc".
class UserUgcData : public KBaseContent {
public:
    QString code;
    std::shared_ptr<UserUgcDataData> data;
    QString message;
    QString list_size;

    KX_RECORD_KEEPING_EXTRINFO(UserUgcData, KBaseContent, code, data, message, list_size)
};
