#pragma once

#include "guide/model/KXTempleteItemData.h"

#include "network/KBaseContent.h"

// A two-part list file: catalog texts (segment titles) and one item list per
// catalog entry; an object in either becomes a KXTempleteItemData.
class KXTempleteList2 : public KBaseContent {
public:
    KXArrayOf<KXTempleteItemData> catalog;
    KXArrayOf<KXTempleteItemData> listData;

    KX_RECORD(KXTempleteList2, KBaseContent, catalog, listData)
};
