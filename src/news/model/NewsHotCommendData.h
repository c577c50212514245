#pragma once

#include "news/model/NewsHotCommendDataComments.h"
#include "news/model/NewsHotCommendDataImage_urls.h"

#include "network/KBaseContent.h"

#include "ui/Geometry.h"
#include "ui/richtext/RichText.h"

// A hot comment of "post.listonly", with its pictures and the replies under
// it. Unlike the news comment it is not rendered while parsing. The comment
// list also keeps an otherwise empty one as the holder of the `id` its next
// page starts from.
class NewsHotCommendData : public KBaseContent {
public:
    QString content; // the text, with emoji codes
    QString floor;
    QString status;
    QString is_down;
    QString title;
    QString user_id;
    QString create_time;
    QString is_fav;
    QString good_count;
    QString is_lz; // "1" when the writer published the commented item
    QString publish_time; // seconds since 1970
    QString avatar_url;
    QString id;
    QString has_video;
    QString topic_id;
    QString update_time;
    QString content_raw;
    QString is_editor;
    QString comment_count;
    QString is_up;
    QString user_name;
    KXArrayOf<NewsHotCommendDataImage_urls> image_urls;
    KXArrayOf<QString> videos;
    KXArrayOf<NewsHotCommendDataComments> comments;

    // Local, never read from a reply.
    ui::RichText attString;
    ui::Size contentSize;
    double cellHeight = 0;

    KX_RECORD(NewsHotCommendData, KBaseContent, content, floor, status, is_down, title, user_id, create_time, is_fav,
              good_count, is_lz, publish_time, avatar_url, id, has_video, topic_id, update_time, content_raw,
              is_editor, comment_count, is_up, user_name, image_urls, videos, comments)
};
