#pragma once

#include "herodb/model/VeskoFeedListData.h"

#include "network/KBaseContent.h"

// The reply of "topic.playlistwithimage": one page of a hero's strategy feed.
class VeskoFeedList : public KBaseContent {
public:
    QString code;
    // Empty, never unset, after parsing a reply without items.
    KXArrayOf<VeskoFeedListData> data;
    QString list_size;
    QString message;

    KX_RECORD(VeskoFeedList, KBaseContent, code, data, list_size, message)
};
