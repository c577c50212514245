#pragma once

#include "network/KBaseContent.h"

#include <QString>

// A dynamic topic, the group under which square posts are written. Screens
// also make one with only id and title to open a topic or tag a new post.
class FeedDynamicTopicData : public KBaseContent {
public:
    QString id;
    QString is_front, status, create_time, bad_count, backend_user_id, update_time, image_url, user_id, weight;
    QString title; // without the "#" marks
    QString desc, image_id, publish_time, fav_count;
    QString topic_count; // posts written under the topic
    QString good_count, is_hot;

    void setId(const QString &topicId) { id = topicId; }

    KX_RECORD(FeedDynamicTopicData, KBaseContent, id, is_front, status, create_time, bad_count, backend_user_id,
              update_time, image_url, user_id, weight, title, desc, image_id, publish_time, fav_count, topic_count,
              good_count, is_hot)
};
