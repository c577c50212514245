#pragma once

#include "advert/model/VZAdListData.h"

// The reply envelope of the advertisement-list action.
class VZAdList : public KBaseContent {
public:
    QString code;
    std::shared_ptr<VZAdListData> data;
    QString message;
    QString list_size;

    KX_RECORD(VZAdList, KBaseContent, code, data, message, list_size)
};
