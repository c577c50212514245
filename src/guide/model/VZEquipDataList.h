#pragma once

#include "guide/model/VZEquipData.h"

#include "network/KBaseContent.h"

// An equipment table: its rows as VZEquipData.
class VZEquipDataList : public KBaseContent {
public:
    QString code, message;
    KXArrayOf<VZEquipData> data;

    KX_RECORD(VZEquipDataList, KBaseContent, code, message, data)
};
