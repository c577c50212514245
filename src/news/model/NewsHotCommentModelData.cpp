/*
 * Turns a parsed news comment into rich text: the fields are filled first, then the renderer takes
 * the record and its result is kept through setHotCommentText.
 */
#include "news/model/NewsHotCommentModelData.h"

#include "post/model/VZFeedHtmlParse.h"

void NewsHotCommentModelData::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    // Overwrites what the base parse left here, since KX_RECORD lists baseContent too.
    baseContent = content;
    // Last, so the rendering sees the finished record and its parent.
    htmlParse();
}

void NewsHotCommentModelData::htmlParse() { VZFeedHtmlParse::VZHotCommentDataParse(*this); }

QString NewsHotCommentModelData::hotCommentContent() const { return content; }

bool NewsHotCommentModelData::hotCommentIsLongPress() const { return isLongPress; }

std::optional<VZHotCommentRecord::Parent> NewsHotCommentModelData::hotCommentParent() const
{
    // Without an id there is no quote to render.
    if (!parent || parent->id.isEmpty())
        return std::nullopt;
    return Parent{parent->id, parent->status, parent->user_name, parent->content, parent->isLongPress};
}

void NewsHotCommentModelData::setHotCommentText(const ui::RichText &text, ui::Size size)
{
    attString = text;
    contentSize = size;
}
