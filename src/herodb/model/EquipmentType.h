#pragma once

#include "herodb/model/EquipmentTypeData.h"

#include "network/KBaseContent.h"

// A whole table document of equipment types: its rows under "data", in table order.
// The document's other keys stay in extrInfo, and so does "data" itself
// when it yields no row.
class EquipmentType : public KBaseContent {
public:
    KXArrayOf<EquipmentTypeData> data;

    KX_RECORD_KEEPING_EXTRINFO(EquipmentType, KBaseContent, data)
};
