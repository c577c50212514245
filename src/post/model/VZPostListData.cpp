#include "post/model/VZPostListData.h"

#include "post/model/VZFeedHtmlParse.h"

void VZPostListData::parse(const QVariant &source)
{
    // A value that is no array leaves an array empty rather than unset.
    video_image_url.setEmpty();
    image_urls.setEmpty();
    KBaseContent::parse(source);
    htmlParse();
}

void VZPostListData::htmlParse() { VZFeedHtmlParse::VZPostListDataParse(*this); }
