#pragma once

#include "network/KBaseContent.h"

// One role: its types, place, weapon, starting stars and pictures.
class VZRoleListData : public KBaseContent {
public:
    QString id, name, type1, type2, position, weapon, base_star, desc, pic, icon_pic, half_pic, whole_pic;

    KX_RECORD(VZRoleListData, KBaseContent, id, name, type1, type2, position, weapon, base_star, desc, pic, icon_pic,
              half_pic, whole_pic)
};
