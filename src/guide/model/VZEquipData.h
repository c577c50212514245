/*
 * Declares a flat record in which every field is a QString. Code that calculates with an attribute
 * has to convert it first and deal with text that is empty or not a number.
 */
#pragma once

#include "network/KBaseContent.h"

// The full row of one equipment item: its identity, categories and
// recipe, its attributes and each attribute's bonus when enchanted. Every
// value is text.
class VZEquipData : public KBaseContent {
public:
    QString id, name, pic, desc, level, price, type1, type2, equip_role, composite, discomposite, chapter_ids,
        enchanting;
    // Each of these has an _enchanting partner below except blood_rec.
    QString blood, blood_rec, energy, physic, magic, armor, res, arp, magic_pen, physic_cri, magic_cri, cri_damage,
        physic_dodge, magic_dodge, heal, bld;
    QString blood_enchanting, energy_enchanting, physic_enchanting, magic_enchanting, armor_enchanting,
        res_enchanting, arp_enchanting, magic_pen_enchanting, physic_cri_enchanting, magic_cri_enchanting,
        cri_damage_enchanting, physic_dodge_enchanting, magic_dodge_enchanting, heal_enchanting, bld_enchanting;
    // These three bonuses have no plain attribute of the same name above.
    QString agility_enchanting, power_enchanting, intell_enchanting;

    // Repeats every field declared above. A field kept out of such a list has to be filled by
    // hand, as RingListData does with desc.
    KX_RECORD(VZEquipData, KBaseContent, id, name, pic, desc, level, price, type1, type2, equip_role, composite,
              discomposite, chapter_ids, enchanting, blood, blood_rec, energy, physic, magic, armor, res, arp,
              magic_pen, physic_cri, magic_cri, cri_damage, physic_dodge, magic_dodge, heal, bld, blood_enchanting,
              energy_enchanting, physic_enchanting, magic_enchanting, armor_enchanting, res_enchanting,
              arp_enchanting, magic_pen_enchanting, physic_cri_enchanting, magic_cri_enchanting,
              cri_damage_enchanting, physic_dodge_enchanting, magic_dodge_enchanting, heal_enchanting,
              bld_enchanting, agility_enchanting, power_enchanting, intell_enchanting)
};
