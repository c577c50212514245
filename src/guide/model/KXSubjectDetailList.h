#pragma once

#include "guide/model/KXSubjectDetailListData.h"

#include "network/KBaseContent.h"

// A subject with its item list; no request answers with it yet.
class KXSubjectDetailList : public KBaseContent {
public:
    QString code, message;
    std::shared_ptr<KXSubjectDetailListData> data;

    KX_RECORD(KXSubjectDetailList, KBaseContent, code, message, data)
};
