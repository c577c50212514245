#pragma once

#include "network/KBaseContent.h"

// One item of a hero's strategy feed, an article or a video. Every value is
// text; keys the feed does not name are dropped, not kept.
class VeskoFeedListData : public KBaseContent {
public:
    QString is_up;
    QString cover_image_url; // empty: no cover
    QString media_type;      // "2": a video
    QString is_down;
    QString title;
    QString image_count;
    QString user_id;
    QString create_time;
    QString essence_type;
    QString sticky_type; // empty or "0": not pinned
    QString is_fav;
    QString good_count; // the cell writes "0" over an empty count
    QString publish_time; // seconds since 1970
    QString reply_time;
    QString type;
    QString id;
    QString my_sort;
    QString has_video;
    QString down_count;
    QString update_time;
    QString comment_count;
    QString author;
    QString user_name;

    KX_RECORD(VeskoFeedListData, KBaseContent, is_up, cover_image_url, media_type, is_down, title, image_count,
              user_id, create_time, essence_type, sticky_type, is_fav, good_count, publish_time, reply_time, type,
              id, my_sort, has_video, down_count, update_time, comment_count, author, user_name)
};
