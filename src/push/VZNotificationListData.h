#pragma once

#include "network/KBaseContent.h"

#include "ui/Geometry.h"
#include "ui/richtext/RichText.h"

// A comment reminder of the message centre: the comment that answered the
// user (from_*), what it answered (to_*) and the topic it was written on.
// The statuses read as numbers, 1 meaning the item is still there. Parsing
// ends by rendering `from_content`.
class VZNotificationListData : public KBaseContent {
public:
    // The reminder itself: its id is the paging position and the delete mark.
    QString id, action_type, type, get_in;
    QString create_time, update_time; // seconds since 1970; the row shows update_time
    // The comment that answered the user: "1" a reply on a floor of the
    // topic (opened at from_floor), "2" a comment inside a floor.
    QString from_id, from_pre_id, from_type, from_content, from_floor;
    QString from_user_id, from_username, from_user_avatar;
    // What it answered: to_type "0" is the topic itself.
    QString to_id, to_type, to_content, to_user_id;
    // The topic (or news item) of the discussion; topic_type "2" and "6"
    // open their own screens, related_id is the match of a "6".
    QString topic_id, topic_type, topic_user_name, related_id;
    // The floor of a comment inside one, and the comment's place in it.
    QString post_id, sort, post_user_id, post_user_name, post_user_avatar;
    QString topost_status, frompost_status, topic_status;

    // Local, never read from a reply.
    ui::RichText attString;
    ui::Size contentSize;

    void parse(const QVariant &source) override;
    // Renders `from_content` in the current theme at the reminder list's width.
    void htmlParse();
    // The HTML that htmlParse renders.
    QString contentHtml() const;

    KX_RECORD(VZNotificationListData, KBaseContent, id, action_type, type, get_in, create_time, update_time, from_id,
              from_pre_id, from_type, from_content, from_floor, from_user_id, from_username, from_user_avatar, to_id,
              to_type, to_content, to_user_id, topic_id, topic_type, topic_user_name, related_id, post_id, sort,
              post_user_id, post_user_name, post_user_avatar, topost_status, frompost_status, topic_status)
};
