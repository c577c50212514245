#pragma once

#include "network/KBaseContent.h"

// A tab of the recommendation root: its id goes back as the tag of
// "recommend.list".
class VZTopicTagListData : public KBaseContent {
public:
    QString id;
    QString name;

    KX_RECORD(VZTopicTagListData, KBaseContent, id, name)
};
