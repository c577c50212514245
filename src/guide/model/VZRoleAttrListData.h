#pragma once

#include "network/KBaseContent.h"

// One role's power, agility and intelligence: a base value each and the
// growth per level at one to five stars, the input of the level emulator.
class VZRoleAttrListData : public KBaseContent {
public:
    QString id, role_id, base_power, base_agility, base_intell;
    QString one_p, two_p, three_p, four_p, five_p;
    QString one_a, two_a, three_a, four_a, five_a;
    QString one_i, two_i, three_i, four_i, five_i;

    KX_RECORD(VZRoleAttrListData, KBaseContent, id, role_id, base_power, base_agility, base_intell, one_p, two_p,
              three_p, four_p, five_p, one_a, two_a, three_a, four_a, five_a, one_i, two_i, three_i, four_i, five_i)
};
