#pragma once

#include "network/KBaseContent.h"

// One equipment type, a row of the pack's equipment-type table.
class EquipmentTypeData : public KBaseContent {
public:
    QString id;
    QString name;

    KX_RECORD_KEEPING_EXTRINFO(EquipmentTypeData, KBaseContent, id, name)
};
