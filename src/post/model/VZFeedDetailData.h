#pragma once

#include "post/model/VZFeedDetailDataComments.h"
#include "post/model/VZFeedDetailDataImages.h"

#include "ui/richtext/RichTextLayout.h"

// A floor of a community post: its author, text and pictures, and the
// sub-comments shown under it. htmlParse lays the whole floor out as one
// rich text for the floor cell.
class VZFeedDetailData : public KBaseContent {
public:
    QString id;
    QString topic_id;
    QString user_id;
    QString user_name;
    QString avatar_url;
    QString userLogoFrameId;
    QString publish_time;
    QString is_lz;
    QString content;
    // The server's "content" as it came, kept beside `content`.
    QString baseContent;
    KXArrayOf<VZFeedDetailDataComments> comments;
    QString comment_count; // every sub-comment of the floor, shown or not
    KXArrayOf<VZFeedDetailDataImages> images;
    QString image_count;
    QString isexPand; // "0" collapsed, "1" once more sub-comments were loaded

    // Local, never read from a reply.
    ui::RichText attString;
    // attString laid out at the floor's width: what contentSize was measured
    // from, and what the cell shows.
    ui::RichTextLayout attLayout;
    ui::Size contentSize;
    // What a long press holds: the floor (-1), the n-th shown sub-comment, or nothing (-2).
    int longPressIndex = NoLongPress;
    // What attString was rendered from, so that showing the floor again
    // (every time a cell takes it) reads and measures only what changed.
    QString renderedHtml;
    double renderedWidth = -1;
    QString issecond;    // "1" in the comment detail head opened at a given comment
    QString local_detal; // "1" or empty

    static constexpr int FloorLongPress = -1;
    static constexpr int NoLongPress = -2;

    void parse(const QVariant &source) override;
    // Rebuilds attString and contentSize (kept when their HTML and width are
    // what they were rendered from).
    void htmlParse();

    KX_RECORD(VZFeedDetailData, KBaseContent, id, topic_id, user_id, user_name, avatar_url, userLogoFrameId,
              publish_time, is_lz, content, baseContent, comments, comment_count, images, image_count, isexPand)
};
