#pragma once

#include "guide/model/KXTempleteItemData.h"

#include "network/KBaseContent.h"

// The reply of the generic template list request.
class KXTempleteList : public KBaseContent {
public:
    QString code, message;
    KXArrayOf<KXTempleteItemData> data;

    KX_RECORD(KXTempleteList, KBaseContent, code, message, data)
};
