#pragma once

#include "network/KBaseContent.h"

#include "ui/Geometry.h"
#include "ui/richtext/RichText.h"

// One reply under a post floor. `to_user_id` is "0" when the reply answers
// the floor itself; `is_lz` / `to_user_is_lz` are "1" for the person who
// started the thread. Parsing ends by rendering the reply without its time;
// screens that show times set `hasTime` "1" and render again.
class VZFeedDetailDataComments : public KBaseContent {
public:
    QString id;
    QString to_user_id;
    QString topic_id;
    QString user_id;
    QString is_lz;
    QString is_down;
    QString user_name;
    QString to_user_name;
    QString to_user_is_lz;
    QString is_up;
    QString create_time;
    QString is_fav;
    // The server's text; renderings convert its emoji in their markup only.
    QString content;
    QString sort;
    QString publish_time;

    // Local, never read from a reply.
    // The server's "content" as it came: what the copy action copies.
    QString baseContent;
    ui::RichText attString;
    ui::Size contentSize;
    QString hasTime;         // "0" hides the time
    bool first = false;      // the first row of the comment detail
    QString isArgumentsSort; // "1" on the reply the comment detail was opened for

    void parse(const QVariant &source) override;
    // Rebuilds attString and contentSize.
    void htmlParse();

    KX_RECORD(VZFeedDetailDataComments, KBaseContent, id, to_user_id, topic_id, user_id, is_lz, is_down, user_name,
              to_user_name, to_user_is_lz, is_up, create_time, is_fav, content, sort, publish_time)
};
