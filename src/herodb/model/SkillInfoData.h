#pragma once

#include "network/KBaseContent.h"

// One skill, a row of a hero's skill file (or the normal skill, the first row
// of the whole skill table). The two value columns keep their "/n" marks.
class SkillInfoData : public KBaseContent {
public:
    QString id; // what a hero's recommended points and combos name
    QString skill_sp;
    QString skill_desc;
    QString hero_id;
    QString skill_property_2;
    QString icon_ossdata;
    QString skill_video_img_ossdata;
    QString skill_concrete_data;
    QString skill_begin_cd;
    QString skill_video_url_ossdata;
    QString skill_property_1;
    QString basic_damage;
    QString skill_cd;
    QString name;

    KX_RECORD_KEEPING_EXTRINFO(SkillInfoData, KBaseContent, id, skill_sp, skill_desc, hero_id, skill_property_2,
                               icon_ossdata, skill_video_img_ossdata, skill_concrete_data, skill_begin_cd,
                               skill_video_url_ossdata, skill_property_1, basic_damage, skill_cd, name)
};
