#pragma once

#include "wallet/KXTaskCenterListData.h"

#include "network/KBaseContent.h"

// The reply of "taskcenter.list", built by the caller from the envelope.
// Elements of `data` that are no objects are dropped: the task screen
// holds tasks only.
class KXTaskCenterList : public KBaseContent {
public:
    QString code;
    KXArrayOf<KXTaskCenterListData> data;
    QString message;

    void parse(const QVariant &source) override;

    KX_RECORD(KXTaskCenterList, KBaseContent, code, data, message)
};
