#pragma once

#include "community/model/VZFeedListData.h"

#include "network/KBaseContent.h"

// The reply that carries one post of the older post model ("topic.get",
// "dynamic.getbyid").
class VZFeedDetailTopic : public KBaseContent {
public:
    QString message;
    QString code;
    std::shared_ptr<VZFeedListData> data;

    KX_RECORD(VZFeedDetailTopic, KBaseContent, message, code, data)
};
