#pragma once

#include "post/model/VZFeedDetailDataComments.h"
#include "post/model/VZFeedDetailDataImages.h"

#include "ui/richtext/RichTextLayout.h"

// A floor of a community post: its author, text and pictures, and the
// sub-comments shown under it. Parsing ends by laying the whole floor out as
// one rich text for the floor cell; screens change the local state below and
// call htmlParse again.
class VZFeedDetailData : public KBaseContent {
public:
    // All three hold the server's text as it came; `content` is what renders.
    QString content;
    QString baseContent;
    QString floor;
    QString status;
    QString is_down;
    QString title;
    QString user_id;
    QString create_time;
    QString is_fav;
    QString good_count;
    QString is_lz;
    QString publish_time;
    QString avatar_url;
    QString id;
    QString has_video;
    QString topic_id;
    QString is_lock;
    QString update_time;
    QString is_editor;
    QString comment_count; // every sub-comment of the floor, shown or not
    QString is_up;
    QString user_name;
    QString sort;
    QString userLogoFrameId;
    QString content_raw;
    KXArrayOf<VZFeedDetailDataComments> comments;
    KXArrayOf<QString> videos; // each element as its text, objects included
    QString image_count;
    KXArrayOf<VZFeedDetailDataImages> images;

    // Local, never read from a reply.
    QString isexPand; // "0" collapsed, "1" once more sub-comments were loaded
    ui::RichText attString;
    // attString laid out at the floor's width: what contentSize was measured
    // from, and what the cell shows.
    ui::RichTextLayout attLayout;
    ui::Size contentSize;
    // What a long press holds: the floor (-1), the n-th shown sub-comment, or nothing (-2).
    int longPressIndex = NoLongPress;
    // The request loading more sub-comments inline; -1 while none runs.
    int expandHandl = -1;
    QString hasTime;     // "0" hides the sub-comments' times
    QString issecond;    // "1" in the comment detail head opened at a given comment
    QString local_detal; // "1" once loaded as the comment detail's head
    double cellHeight = 0;
    // A floor answers no one: code treating floors and sub-comments alike
    // finds no reply target here.
    QString to_user_id;
    // What attString was rendered from, so that showing the floor again
    // (every time a cell takes it) reads and measures only what changed.
    QString renderedHtml;
    double renderedWidth = -1;

    static constexpr int FloorLongPress = -1;
    static constexpr int NoLongPress = -2;

    void parse(const QVariant &source) override;
    // Rebuilds attString and contentSize (kept when their HTML and width are
    // what they were rendered from).
    void htmlParse();
    // The element class of an array property: the sub-comments' for
    // "comments", plain text for any other name.
    static QString getArrayItemClassWithPropretyName(const QString &propertyName);

    KX_RECORD(VZFeedDetailData, KBaseContent, content, baseContent, floor, status, is_down, title, user_id,
              create_time, is_fav, good_count, is_lz, publish_time, avatar_url, id, has_video, topic_id, is_lock,
              update_time, is_editor, comment_count, is_up, user_name, sort, userLogoFrameId, content_raw,
              comments, videos, image_count, images)
};
