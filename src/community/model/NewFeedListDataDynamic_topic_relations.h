#pragma once

#include "network/KBaseContent.h"

// A topic a square post belongs to; "#title#" in the post's text links to it.
class NewFeedListDataDynamic_topic_relations : public KBaseContent {
public:
    QString id;
    QString title; // without the "#" marks

    KX_RECORD(NewFeedListDataDynamic_topic_relations, KBaseContent, id, title)
};
