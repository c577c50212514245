#pragma once

#include "network/KBaseContent.h"

// One chapter of a series: a post, with a subset of a post-list item's keys.
// A video description in videos (or image_urls) is kept as its compact JSON
// text, an address as it is.
class VXComicSubListData : public KBaseContent {
public:
    QString content, post_id, status, is_down, title, image_count, user_id, create_time, essence_type;
    KXArrayOf<QString> image_urls;
    QString sticky_type, is_fav, good_count, publish_time, reply_time, avatar_url, id, has_video, down_count;
    QString is_lock, update_time, is_editor;
    KXArrayOf<QString> videos;
    QString comment_count, is_up, user_name;

    void parse(const QVariant &source) override;

    KX_RECORD(VXComicSubListData, KBaseContent, content, post_id, status, is_down, title, image_count, user_id,
              create_time, essence_type, image_urls, sticky_type, is_fav, good_count, publish_time, reply_time,
              avatar_url, id, has_video, down_count, is_lock, update_time, is_editor, videos, comment_count, is_up,
              user_name)
};
