/*
 * Holds one catalog by shared pointer, which can be null, beside an array of items, and lists both
 * in KX_RECORD.
 */
#pragma once

#include "guide/model/KXTempleteCatalogData.h"
#include "guide/model/KXTempleteItemData.h"

#include "network/KBaseContent.h"

// A grid list's catalog and its items.
class KXTempleteGrideListData : public KBaseContent {
public:
    std::shared_ptr<KXTempleteCatalogData> catalog;
    KXArrayOf<KXTempleteItemData> listData;

    KX_RECORD(KXTempleteGrideListData, KBaseContent, catalog, listData)
};
