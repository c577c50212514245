#pragma once

#include "network/KBaseContent.h"

// One summoner skill, a row of the pack's summoner-skill table.
class HeroSummonerInfoData : public KBaseContent {
public:
    QString skill_name;
    QString id;
    QString big_image_url_ossdata;
    QString unlock_degree; // a player level, shown as it is
    QString small_image_url_ossdata;
    QString descs;

    KX_RECORD_KEEPING_EXTRINFO(HeroSummonerInfoData, KBaseContent, skill_name, id, big_image_url_ossdata,
                               unlock_degree, small_image_url_ossdata, descs)
};
