#pragma once

#include "news/model/KXInformationData.h"

#include "network/KBaseContent.h"

// A page of a news list whose rows may also be advertisements. The page has
// no envelope fields of its own.
class KXInformationList : public KBaseContent {
public:
    QString time;
    KXArrayOf<KXInformationData> data;

    KX_RECORD(KXInformationList, KBaseContent, time, data)
};
