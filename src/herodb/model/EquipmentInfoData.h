#pragma once

#include "network/KBaseContent.h"

// One equipment item, a row of the pack's equipment table.
class EquipmentInfoData : public KBaseContent {
public:
    QString base_equip; // ids of the items it is built from
    QString icon_ossdata;
    QString skip_equip; // ids of the items it upgrades into
    QString id;
    QString equip_type;
    QString gold;
    QString name;
    QString descs;

    KX_RECORD_KEEPING_EXTRINFO(EquipmentInfoData, KBaseContent, base_equip, icon_ossdata, skip_equip, id, equip_type,
                               gold, name, descs)
};
