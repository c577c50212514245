/*
 * Holds a reply whose data is one shared topic record; a new field must also be named in
 * KX_RECORD.
 */
#pragma once

#include "community/model/FeedDetailDynamicTopicData.h"

#include "network/KBaseContent.h"

// The reply of "dynamic.getdynamictopicbyid".
class FeedDetailDynamicTopic : public KBaseContent {
public:
    QString code;
    std::shared_ptr<FeedDetailDynamicTopicData> data;
    QString message;
    QString list_size;

    KX_RECORD(FeedDetailDynamicTopic, KBaseContent, code, data, message, list_size)
};
