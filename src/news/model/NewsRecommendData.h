#pragma once

#include "news/model/NewsRecommendDataImage_urls.h"

#include "network/KBaseContent.h"

// An item related to a news article. `type` says what a tap opens: "0" or
// "1" a community post, "2" a news item, both by `id`; anything else nothing.
class NewsRecommendData : public KBaseContent {
public:
    QString content;
    QString post_id;
    QString status;
    QString is_down;
    QString title;
    QString image_count;
    QString user_id;
    QString create_time;
    QString essence_type;
    KXArrayOf<NewsRecommendDataImage_urls> image_urls;
    QString sticky_type;
    QString is_fav;
    QString good_count;
    QString publish_time; // seconds since 1970
    QString reply_time;
    QString avatar_url;
    QString id;
    QString has_video;
    QString down_count;
    QString is_lock;
    QString update_time;
    QString is_editor;
    QString comment_count;
    QString is_up;
    QString user_name;
    QString type;

    KX_RECORD(NewsRecommendData, KBaseContent, content, post_id, status, is_down, title, image_count, user_id,
              create_time, essence_type, image_urls, sticky_type, is_fav, good_count, publish_time, reply_time,
              avatar_url, id, has_video, down_count, is_lock, update_time, is_editor, comment_count, is_up, user_name,
              type)
};
