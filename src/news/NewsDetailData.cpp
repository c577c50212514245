#include "news/NewsDetailData.h"

NewsDetailData::NewsDetailData()
{
    image_urls.setEmpty();
    videos.setEmpty();
}
