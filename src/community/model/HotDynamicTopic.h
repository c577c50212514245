#pragma once

#include "community/model/HotDynamicTopicData.h"

#include "network/KBaseContent.h"

// A page of hot topics ("dynamic.gethotdynamictopic"); total_size counts
// the hot topics of all pages.
class HotDynamicTopic : public KBaseContent {
public:
    QString code;
    KXArrayOf<HotDynamicTopicData> data;
    QString message;
    QString total_size;

    KX_RECORD(HotDynamicTopic, KBaseContent, code, data, message, total_size)
};
