#pragma once

#include "network/KBaseContent.h"

#include "ui/Geometry.h"
#include "ui/richtext/RichText.h"

// One reply under a post floor. `to_user_id` is "0" when the reply answers
// the floor itself; `is_lz` / `to_user_is_lz` are "1" for the person who
// started the thread. The rich text and its size are made here, by
// htmlParse, for the width the reply is shown at.
class VZFeedDetailDataComments : public KBaseContent {
public:
    QString id;
    QString user_id;
    QString user_name;
    QString to_user_id;
    QString to_user_name;
    QString is_lz;
    QString to_user_is_lz;
    QString content;
    QString publish_time;
    QString sort;
    // The server's "content" as it came, kept beside `content`.
    QString baseContent;

    // Local, never read from a reply.
    ui::RichText attString;
    ui::Size contentSize;
    QString hasTime;         // "0" hides the time
    bool first = false;      // the first row of the comment detail
    QString isArgumentsSort; // "1" on the reply the comment detail was opened for

    void parse(const QVariant &source) override;
    // Rebuilds attString and contentSize.
    void htmlParse();

    KX_RECORD(VZFeedDetailDataComments, KBaseContent, id, user_id, user_name, to_user_id, to_user_name, is_lz,
              to_user_is_lz, content, publish_time, sort, baseContent)
};
