#pragma once

#include "video/SearchKeyWordDataVideos.h"

#include "network/KBaseContent.h"

// One hit of the video search, with the keys of a video post so that the
// post row shows it.
class SearchKeyWordData : public KBaseContent {
public:
    QString id, post_id, type, title, content, status, user_id, user_name, avatar_url, is_editor, create_time,
        publish_time, update_time, reply_time, essence_type, sticky_type, is_lock, is_fav, is_up, is_down, good_count,
        down_count, comment_count, has_video, image_count;
    KXArrayOf<QString> image_urls;
    KXArrayOf<SearchKeyWordDataVideos> videos;

    KX_RECORD(SearchKeyWordData, KBaseContent, id, post_id, type, title, content, status, user_id, user_name,
              avatar_url, is_editor, create_time, publish_time, update_time, reply_time, essence_type, sticky_type,
              is_lock, is_fav, is_up, is_down, good_count, down_count, comment_count, has_video, image_count,
              image_urls, videos)
};
