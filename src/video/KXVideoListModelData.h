#pragma once

#include "video/KXVideoLisModeltDataVideos.h"

#include "network/KBaseContent.h"

// One video post of a subject's list. The video screens show a few of its
// keys; the rest travel with it to the post detail, which reads the post's
// own keys from it.
class KXVideoListModelData : public KBaseContent {
public:
    QString content, post_id, status, is_down, title, image_count, user_id, create_time, essence_type;
    KXArrayOf<QString> image_urls;
    QString sticky_type, is_fav, good_count, publish_time, reply_time, avatar_url, id, has_video, down_count,
        is_lock, update_time, is_editor;
    KXArrayOf<KXVideoLisModeltDataVideos> videos;
    QString comment_count, is_up, user_name, type;

    KX_RECORD(KXVideoListModelData, KBaseContent, content, post_id, status, is_down, title, image_count, user_id,
              create_time, essence_type, image_urls, sticky_type, is_fav, good_count, publish_time, reply_time,
              avatar_url, id, has_video, down_count, is_lock, update_time, is_editor, videos, comment_count, is_up,
              user_name, type)
};
