#pragma once

#include "guide/model/VZChapterListData.h"

#include "network/KBaseContent.h"

// A stage table: its stages as VZChapterListData.
class VZChapterList : public KBaseContent {
public:
    QString code, message;
    KXArrayOf<VZChapterListData> data;

    KX_RECORD(VZChapterList, KBaseContent, code, message, data)
};
