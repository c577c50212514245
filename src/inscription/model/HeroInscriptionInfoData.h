#pragma once

#include "network/KBaseContent.h"

// One inscription, a row of the pack's inscription table: its 23 keys, each
// a text; the row's other keys (a newer pack's columns) wait in extrInfo.
// InscriptionAttributeTable says which fields are attributes and how they show.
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
    // The adventure attributes, shown apart from the general ones.
    QString risk_phisical_attack;
    QString risk_magic_attack;
    QString risk_max_life;

    KX_RECORD_KEEPING_EXTRINFO(HeroInscriptionInfoData, KBaseContent, id, ins_name, ins_type, degree,
                               image_url_ossdata, phisical_attack, magic_attack, phisical_suck_blood,
                               magic_suck_blood, phisical_penetrate, magic_penetrate, phisical_defence,
                               magic_defence, attack_speed, move_speed, cd_reduce, critical_strike_effective,
                               critical_strike_rate, max_life, recover_per_5s, risk_phisical_attack,
                               risk_magic_attack, risk_max_life)
};
