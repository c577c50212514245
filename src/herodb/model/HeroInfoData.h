#pragma once

#include "network/KBaseContent.h"

// One hero, a row of the pack's hero table. Every value is text as the pack
// holds it; the id lists stay "," joined and the property blocks keep their
// "/n" marks, for the screens to split. The three "euip" keys are the pack's
// own spelling.
class HeroInfoData : public KBaseContent {
public:
    QString hard_degree;
    QString price_text; // shown in place of the three prices when not empty
    QString team_tips;
    QString best_equips_2_name;
    QString id;
    QString use_tips;
    QString left_defence_property;
    QString price_diamond; // "0": not sold for diamonds
    QString life;
    QString icon_big_ossdata;
    QString aw_middle_equip_list;
    QString videoimg_ossdata;
    QString conterhero;
    QString left_attack_property;
    QString herotype; // the first id is the hero's main type
    QString against_tips;
    QString skill_effect;
    QString best_equips_2_eqId;
    QString combo_2_skills; // an empty item stands for the normal skill
    QString right_basic_property;
    QString combo_2_name;
    QString base_equip_list;
    QString recommend_summoner_skill;
    QString suggest_reason;
    QString recommend_point;
    QString icon_ossdata;
    QString right_attack_property;
    QString fw_middle_equip_list;
    QString describes;
    QString born_time;
    QString right_defence_property;
    QString name;
    QString best_equips_1_name;
    QString recommend_point_des;
    QString combo_1_skills; // an empty item stands for the normal skill
    QString pop_inscription_four;
    QString left_basic_property;
    QString combo_1_name;
    QString fw_base_equip_list;
    QString fw_later_euip_list;
    QString best_equips_1_eqId;
    QString beconteredhero;
    QString price_countout; // "0": not sold for coupons
    QString bestpartner;
    QString pop_inscription_five; // may end in ","
    QString nickname;
    QString price_gold; // "0": not sold for gold
    QString icon_small_ossdata;
    QString middle_equip_list;
    QString video_ossdata;
    QString attack;
    QString hero_name;
    QString later_euip_list;
    QString aw_later_euip_list;
    QString aw_base_equip_list;

    KX_RECORD_KEEPING_EXTRINFO(HeroInfoData, KBaseContent, hard_degree, price_text, team_tips, best_equips_2_name,
                               id, use_tips, left_defence_property, price_diamond, life, icon_big_ossdata,
                               aw_middle_equip_list, videoimg_ossdata, conterhero, left_attack_property, herotype,
                               against_tips, skill_effect, best_equips_2_eqId, combo_2_skills, right_basic_property,
                               combo_2_name, base_equip_list, recommend_summoner_skill, suggest_reason,
                               recommend_point, icon_ossdata, right_attack_property, fw_middle_equip_list, describes,
                               born_time, right_defence_property, name, best_equips_1_name, recommend_point_des,
                               combo_1_skills, pop_inscription_four, left_basic_property, combo_1_name,
                               fw_base_equip_list, fw_later_euip_list, best_equips_1_eqId, beconteredhero,
                               price_countout, bestpartner, pop_inscription_five, nickname, price_gold,
                               icon_small_ossdata, middle_equip_list, video_ossdata, attack, hero_name,
                               later_euip_list, aw_later_euip_list, aw_base_equip_list)
};
