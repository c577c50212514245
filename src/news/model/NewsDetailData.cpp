/*
 * Starts a news item with its picture and video lists empty.
 */
#include "news/model/NewsDetailData.h"

NewsDetailData::NewsDetailData()
{
    image_urls.setEmpty();
    videos.setEmpty();
}
