#pragma once

#include "network/KBaseContent.h"

// The comment a news comment answers, as the server quotes it inside the
// answer. A comment that answers nothing still carries one, with every field
// empty, so readers test `id` rather than the pointer.
class NewsHotCommentModelDataParent : public KBaseContent {
public:
    QString id;
    QString user_id;
    QString topic_id;
    QString parent_id;
    QString is_editor;
    QString has_video;
    QString to_post_id;
    QString to_user_id;
    QString title;
    QString content;
    // The server's "content" as it came, kept beside `content`.
    QString baseContent;
    QString editor_content;
    QString floor;
    QString self_good;
    QString good_count;
    QString bad_count;
    QString comment_count;
    QString fav_count;
    QString share_count;
    QString image_count;
    QString hot_point;
    QString operator_id;
    QString last_auditor;
    QString publish_time;
    QString create_time;
    QString update_time;
    QString status; // "1": the author's name is shown with the quote
    QString user_name;
    QString avatar_url;

    // Local, never read from a reply.
    bool isLongPress = false;

    void parse(const QVariant &source) override;

    KX_RECORD(NewsHotCommentModelDataParent, KBaseContent, id, user_id, topic_id, parent_id, is_editor, has_video,
              to_post_id, to_user_id, title, content, baseContent, editor_content, floor, self_good, good_count,
              bad_count, comment_count, fav_count, share_count, image_count, hot_point, operator_id, last_auditor,
              publish_time, create_time, update_time, status, user_name, avatar_url)
};
