#pragma once

#include "network/KBaseContent.h"

// One faction: its id and name open its page; the rest describes it.
class PLMFactionListData : public KBaseContent {
public:
    QString id, name, desc, feature, boss, place, space, point_recom, pic, pic_url;

    KX_RECORD(PLMFactionListData, KBaseContent, id, name, desc, feature, boss, place, space, point_recom, pic,
              pic_url)
};
