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
    QString from_id;
    QString topic_id;
    QString from_user_id, from_user_avatar, from_username, from_content;
    QString update_time; // seconds since 1970
    QString to_type;     // "0": the comment answered the topic itself
    QString to_content;
    QString topost_status, frompost_status, topic_status;
    QString topic_user_name;

    // Local, never read from a reply.
    ui::RichText attString;
    ui::Size contentSize;

    void parse(const QVariant &source) override;
    // Renders `from_content` in the current theme at the reminder list's width.
    void htmlParse();
    // The HTML that htmlParse renders.
    QString contentHtml() const;

    KX_RECORD(VZNotificationListData, KBaseContent, from_id, topic_id, from_user_id, from_user_avatar, from_username,
              from_content, update_time, to_type, to_content, topost_status, frompost_status, topic_status,
              topic_user_name)
};
