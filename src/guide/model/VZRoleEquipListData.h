#pragma once

#include "network/KBaseContent.h"

// One equipment set of a role; equip_ids lists its equipment as one text.
class VZRoleEquipListData : public KBaseContent {
public:
    QString id, role_id, name, equip_ids;

    KX_RECORD(VZRoleEquipListData, KBaseContent, id, role_id, name, equip_ids)
};
