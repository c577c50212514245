#include "post/model/VZFeedDetailData.h"

#include "post/model/VZFeedHtmlParse.h"

void VZFeedDetailData::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    baseContent = content;
}

void VZFeedDetailData::htmlParse() { VZFeedHtmlParse::VZFeedDetailDataParse(*this); }
