#pragma once

#include "network/KBaseContent.h"

// One skin, a row of a hero's skin file: its owner, its name and the
// addresses of its pictures and video. The gallery shows the card picture
// (small) in its carousel and the large one in the viewer; the video keys
// are kept for screens that play them. Other keys wait in extrInfo.
class HeroSkinInfoData : public KBaseContent {
public:
    QString id;
    QString hero_id;
    QString skin_name;
    QString small_image_url_ossdata;
    QString big_image_url_ossdata;
    QString videoimg_ossdata;
    QString video_ossdata;

    KX_RECORD_KEEPING_EXTRINFO(HeroSkinInfoData, KBaseContent, id, hero_id, skin_name, small_image_url_ossdata,
                               big_image_url_ossdata, videoimg_ossdata, video_ossdata)
};
