/*
 * Holds a reply whose data is a list of topics; KX_RECORD must name every field to be mapped.
 */
#pragma once

#include "community/model/FeedDynamicTopicData.h"

#include "network/KBaseContent.h"

// The square's featured topics ("dynamic.getfrontdynamictopic").
class FeedDynamicTopic : public KBaseContent {
public:
    QString code;
    KXArrayOf<FeedDynamicTopicData> data;
    QString message;
    QString list_size;

    KX_RECORD(FeedDynamicTopic, KBaseContent, code, data, message, list_size)
};
