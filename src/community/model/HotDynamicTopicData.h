#pragma once

#include "network/KBaseContent.h"

// One hot topic of the topic picker.
class HotDynamicTopicData : public KBaseContent {
public:
    QString id, desc, is_front, status, bad_count, backend_user_id, create_time, update_time;
    QString images_url; // the topic's picture
    QString user_id, weight;
    QString title; // without the "#" marks
    QString image_id, publish_time, fav_count, topic_count, good_count, is_hot;

    KX_RECORD(HotDynamicTopicData, KBaseContent, id, desc, is_front, status, bad_count, backend_user_id,
              create_time, update_time, images_url, user_id, weight, title, image_id, publish_time, fav_count,
              topic_count, good_count, is_hot)
};
