#pragma once

#include "network/KBaseContent.h"

#include <QString>

// A topic as the topic page is opened with it: so far only which topic.
class FeedDynamicTopicData : public KBaseContent {
public:
    QString id;

    void setId(const QString &topicId) { id = topicId; }

    KX_RECORD(FeedDynamicTopicData, KBaseContent, id)
};
