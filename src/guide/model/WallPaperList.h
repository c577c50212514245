/*
 * Declares a reply record that joins three text fields with an array of WallPaperData, all listed
 * in KX_RECORD.
 */
#pragma once

#include "guide/model/WallPaperData.h"

#include "network/KBaseContent.h"

// One page of wallpapers ("aroundthegame.getaround", type "1").
class WallPaperList : public KBaseContent {
public:
    QString code, message, list_size;
    KXArrayOf<WallPaperData> data;

    KX_RECORD(WallPaperList, KBaseContent, code, message, list_size, data)
};
