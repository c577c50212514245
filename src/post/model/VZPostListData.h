#pragma once

#include "network/KBaseContent.h"

// One of the current user's own comments, as the list of them gives it: the
// comment and the topic it was written on.
class VZPostListData : public KBaseContent {
public:
    QString id;
    QString topic_id;

    KX_RECORD(VZPostListData, KBaseContent, id, topic_id)
};
