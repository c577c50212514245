#pragma once

#include "guide/model/VXComicListData.h"

#include "network/KBaseContent.h"

// The comic series filed under an alias.
class VXComicList : public KBaseContent {
public:
    QString code;
    KXArrayOf<VXComicListData> data;
    QString message;

    KX_RECORD(VXComicList, KBaseContent, code, data, message)
};
