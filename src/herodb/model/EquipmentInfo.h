#pragma once

#include "herodb/model/EquipmentInfoData.h"

#include "network/KBaseContent.h"

// A whole table document of equipment items: its rows under "data", in table order.
// The document's other keys stay in extrInfo, and so does "data" itself
// when it yields no row.
class EquipmentInfo : public KBaseContent {
public:
    KXArrayOf<EquipmentInfoData> data;

    KX_RECORD_KEEPING_EXTRINFO(EquipmentInfo, KBaseContent, data)
};
