#pragma once

#include "community/model/NewFeedListData.h"

#include "post/model/VZFeedDetailDataImages.h"

#include "network/KBaseContent.h"

// One topic with its hot posts and the first page of its posts.
class FeedDetailDynamicTopicData : public KBaseContent {
public:
    QString id, title, desc, topic_count, good_count, bad_count, fav_count, is_hot, is_front, weight, publish_time;
    QString share_url;
    std::shared_ptr<VZFeedDetailDataImages> image; // the cover
    KXArrayOf<NewFeedListData> hotList;
    KXArrayOf<NewFeedListData> list;

    KX_RECORD(FeedDetailDynamicTopicData, KBaseContent, id, title, desc, topic_count, good_count, bad_count,
              fav_count, is_hot, is_front, weight, publish_time, share_url, image, hotList, list)
};
