/*
 * Declares a reply record whose data elements are RingListData, a class with its own parse()
 * override.
 */
#pragma once

#include "guide/model/RingListData.h"

#include "network/KBaseContent.h"

// One page of ringtones ("aroundthegame.getaround", type "2").
class RingList : public KBaseContent {
public:
    QString code, message, list_size;
    KXArrayOf<RingListData> data;

    KX_RECORD(RingList, KBaseContent, code, message, list_size, data)
};
