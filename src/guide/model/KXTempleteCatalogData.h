#pragma once

#include "guide/model/KXTempleteTypeData.h"

#include "network/KBaseContent.h"

// The two type lists of a grid list.
class KXTempleteCatalogData : public KBaseContent {
public:
    KXArrayOf<KXTempleteTypeData> type1;
    KXArrayOf<KXTempleteTypeData> type2;

    KX_RECORD(KXTempleteCatalogData, KBaseContent, type1, type2)
};
