#pragma once

#include "guide/model/KXTempleteGrideListData.h"

#include "network/KBaseContent.h"

// A grid list file or reply.
class KXTempleteGrideList : public KBaseContent {
public:
    QString code, message;
    std::shared_ptr<KXTempleteGrideListData> data;

    KX_RECORD(KXTempleteGrideList, KBaseContent, code, message, data)
};
