#pragma once

#include "usercenter/model/VZServiceListTemp.h"

#include "network/KBaseContent.h"

#include <memory>

// The reply of "gameserviceinfo.getservicelist": four server lists, by
// phone platform and account platform.
class VZServiceList : public KBaseContent {
public:
    QString code;
    QString message;
    std::shared_ptr<VZServiceListTemp> data;

    KX_RECORD_KEEPING_EXTRINFO(VZServiceList, KBaseContent, code, message, data)
};
