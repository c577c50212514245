#pragma once

#include "news/model/NewsDetailDataVideos.h"

#include "network/KBaseContent.h"

// A news item: the article as one HTML page, its counters, the current
// user's like, dislike and favourite state, its pictures and its videos.
// Flags are "1" or "0"; counts are decimal text.
class NewsDetailData : public KBaseContent {
public:
    // Both arrays exist from the start, so a reply that lacks the item still
    // gives the screens empty lists rather than unset ones.
    NewsDetailData();

    QString content; // the whole article as one HTML page
    QString post_id;
    QString status;
    QString is_down;
    QString title;
    QString image_count;
    KXArrayOf<QString> image_urls; // the article's pictures, for the picture viewer
    QString user_id;
    QString create_time;
    QString essence_type;
    QString sticky_type;
    QString is_fav;
    QString good_count;
    QString publish_time; // seconds since 1970
    QString reply_time;
    QString avatar_url;
    QString share_url;
    QString id;
    QString has_video;
    QString down_count;
    QString is_lock; // "1" when commenting is closed
    QString update_time;
    QString is_editor;
    QString comment_count;
    QString is_up;
    QString user_name;
    QString author; // the line under the title
    QString userLogoFrameId;
    // The first one is the one played and downloaded.
    KXArrayOf<NewsDetailDataVideos> videos;

    KX_RECORD(NewsDetailData, KBaseContent, content, post_id, status, is_down, title, image_count, image_urls,
              user_id, create_time, essence_type, sticky_type, is_fav, good_count, publish_time, reply_time,
              avatar_url, share_url, id, has_video, down_count, is_lock, update_time, is_editor, comment_count, is_up,
              user_name, author, userLogoFrameId, videos)
};
