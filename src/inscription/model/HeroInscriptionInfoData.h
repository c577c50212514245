#pragma once

#include "network/KBaseContent.h"

// One inscription, a row of the pack's inscription table. The fields the
// hero database and the item view read are mapped so far (the adventure
// attributes not yet); the row's other keys wait in extrInfo.
class HeroInscriptionInfoData : public KBaseContent {
public:
    QString id;
    QString ins_name;
    QString ins_type; // colour: "1", "2" or "3"
    QString degree;   // level: "1" to "5"
    QString image_url_ossdata;
    // The general attributes, in their display order; a value is a number,
    // maybe followed by "%".
    QString phisical_attack;
    QString magic_attack;
    QString phisical_suck_blood;
    QString magic_suck_blood;
    QString phisical_penetrate;
    QString magic_penetrate;
    QString phisical_defence;
    QString magic_defence;
    QString attack_speed;
    QString move_speed;
    QString cd_reduce;
    QString critical_strike_effective;
    QString critical_strike_rate;
    QString max_life;
    QString recover_per_5s;

    KX_RECORD_KEEPING_EXTRINFO(HeroInscriptionInfoData, KBaseContent, id, ins_name, ins_type, degree,
                               image_url_ossdata, phisical_attack, magic_attack, phisical_suck_blood,
                               magic_suck_blood, phisical_penetrate, magic_penetrate, phisical_defence,
                               magic_defence, attack_speed, move_speed, cd_reduce, critical_strike_effective,
                               critical_strike_rate, max_life, recover_per_5s)
};
