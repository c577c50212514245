#pragma once

#include "push/VZNotifyListData.h"

// The reply of "messagegroup.list": the message-centre groups in server order.
class VZNotifyList : public KBaseContent {
public:
    QString code;
    QString message;
    KXArrayOf<VZNotifyListData> data;

    KX_RECORD(VZNotifyList, KBaseContent, code, message, data)
};
