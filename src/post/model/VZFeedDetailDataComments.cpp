/*
 * Fills a sub-comment, keeps its raw text and hides its time before rendering, because the markup
 * reads hasTime.
 */
#include "post/model/VZFeedDetailDataComments.h"

#include "post/model/VZFeedHtmlParse.h"

void VZFeedDetailDataComments::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    baseContent = content;
    hasTime = QStringLiteral("0");
    htmlParse();
}

void VZFeedDetailDataComments::htmlParse() { VZFeedHtmlParse::VZFeedDetailDataCommentsParse(*this); }
