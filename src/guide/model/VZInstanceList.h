#pragma once

#include "guide/model/VZInstanceListData.h"

#include "network/KBaseContent.h"

// A dungeon file of the data pack: the dungeon list's segments and rows.
class VZInstanceList : public KBaseContent {
public:
    QString code, message;
    std::shared_ptr<VZInstanceListData> data;

    KX_RECORD(VZInstanceList, KBaseContent, code, message, data)
};
