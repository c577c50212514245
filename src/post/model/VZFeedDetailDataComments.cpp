#include "post/model/VZFeedDetailDataComments.h"

#include "post/model/VZFeedHtmlParse.h"

void VZFeedDetailDataComments::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    baseContent = content;
}

void VZFeedDetailDataComments::htmlParse() { VZFeedHtmlParse::VZFeedDetailDataCommentsParse(*this); }
