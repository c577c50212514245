#pragma once

#include "advert/model/VZAdListDataData.h"

// The `data` of an advertisement list: whether the owner may close it and
// has closed it ("0" or "1"), and its pictures in display order.
class VZAdListData : public KBaseContent {
public:
    QString is_closable;
    QString is_closed;
    KXArrayOf<VZAdListDataData> list;

    KX_RECORD(VZAdListData, KBaseContent, is_closable, is_closed, list)
};
