#pragma once

#include "news/model/NewsHotCommentModelDataParent.h"

#include "network/KBaseContent.h"
#include "post/model/VZHotCommentRecord.h"

#include "ui/Geometry.h"
#include "ui/richtext/RichText.h"

#include <memory>
#include <optional>

// One comment on a news item, as the hot comments, the comment list and the
// match and live pages show it. Parsing ends with htmlParse, so a record
// fresh from a reply already carries its rich text; the cell renders it again
// before showing it, for a change of isLongPress to show.
class NewsHotCommentModelData : public KBaseContent, public VZHotCommentRecord {
public:
    QString content; // the text, with emoji codes
    // The server's "content" as it came, kept beside `content`: what the
    // action sheet copies.
    QString baseContent;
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
    // Never null after parsing; its `id` is empty when this comment answers nothing.
    std::shared_ptr<NewsHotCommentModelDataParent> parent;
    QString id;
    QString has_video;
    QString topic_id;
    QString is_lock;
    QString update_time;
    QString content_raw;
    QString is_editor;
    KXArrayOf<QString> videos;
    QString comment_count;
    QString is_up; // "1" when the current user liked it; empty reads as "0"
    QString user_name;
    QString userLogoFrameId;

    // Local, never read from a reply.
    ui::RichText attString;
    ui::Size contentSize;
    double cellHeight = 0;   // the row height the cell computed, 0 until then
    bool isLongPress = false; // highlighted while a finger rests on it

    void parse(const QVariant &source) override;
    // Rebuilds attString and contentSize from content, isLongPress and parent.
    void htmlParse();

    QString hotCommentContent() const override;
    bool hotCommentIsLongPress() const override;
    std::optional<Parent> hotCommentParent() const override;
    void setHotCommentText(const ui::RichText &text, ui::Size size) override;

    KX_RECORD(NewsHotCommentModelData, KBaseContent, content, baseContent, floor, status, is_down, title, user_id,
              create_time, is_fav, good_count, is_lz, publish_time, avatar_url, parent, id, has_video, topic_id,
              is_lock, update_time, content_raw, is_editor, videos, comment_count, is_up, user_name,
              userLogoFrameId)
};
