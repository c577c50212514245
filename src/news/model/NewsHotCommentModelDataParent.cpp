/*
 * Parses a quoted comment and keeps its text in baseContent.
 */
#include "news/model/NewsHotCommentModelDataParent.h"

void NewsHotCommentModelDataParent::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    baseContent = content;
}
