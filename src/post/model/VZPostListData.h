#pragma once

#include "post/model/VZPostListDataParent_post.h"
#include "post/model/VZPostListDataTo_post.h"

#include "network/KBaseContent.h"

#include "ui/Geometry.h"
#include "ui/richtext/RichText.h"

#include <memory>

// One of a user's replies with the post it belongs to (`to_post`) and the
// floor it answers (`parent_post`); both are always made, with nothing set
// when the reply carried no object for them. Screens also make one by hand
// (`topic_id` and `floor`) to open a post at a floor. Parsing ends by
// rendering `content`.
class VZPostListData : public KBaseContent {
public:
    QString id, comment_count, content, status, bad_count, image_count;
    KXArrayOf<QString> video_image_url;
    QString topic_id, avatar_url, user_id, title;
    KXArrayOf<QString> image_urls;
    QString topic_title, user_name, floor, hot_point, create_time, good_count, update_time;
    QString parent_id; // "0": the reply is itself a floor
    QString post_last_id, topic_content;
    QString topic_type;   // "2": a reply to a news item
    QString topic_status; // "0": the post or news item is gone
    QString sort;
    QString topic_user_name;
    QString topic_is_dynamic; // "1": quote `to_post` when it has an id
    std::shared_ptr<VZPostListDataTo_post> to_post;
    std::shared_ptr<VZPostListDataParent_post> parent_post;

    // Local, never read from a reply.
    ui::RichText attString;
    ui::Size contentSize;

    void parse(const QVariant &source) override;
    // Renders `content` in the current theme at the list's width.
    void htmlParse();

    KX_RECORD(VZPostListData, KBaseContent, id, comment_count, content, status, bad_count, image_count,
              video_image_url, topic_id, avatar_url, user_id, title, image_urls, topic_title, user_name, floor,
              hot_point, create_time, good_count, update_time, parent_id, post_last_id, topic_content, topic_type,
              topic_status, sort, topic_user_name, topic_is_dynamic, to_post, parent_post)
};
