#pragma once

#include "guide/model/VXComicSubListData.h"

#include "network/KBaseContent.h"

// A page of a series' chapters, which are posts.
class VXComicSubList : public KBaseContent {
public:
    QString code;
    KXArrayOf<VXComicSubListData> data;
    QString message;

    KX_RECORD(VXComicSubList, KBaseContent, code, data, message)
};
