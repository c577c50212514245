#pragma once

#include "match/model/CompetitionsMatchURL.h"
#include "network/KBaseContent.h"

#include <memory>

// The video library's record is held by pointer only: this library sits
// beside the video library, and the record is attached by whoever plays it.
class KXVideoDatas;

// The older match video: its stream addresses in url. videoData is the
// player's own record, attached locally and never read from the server.
class CompetitionsMatchVideo : public KBaseContent {
public:
    QString type;
    QString item_id;
    std::shared_ptr<KXVideoDatas> videoData;
    std::shared_ptr<CompetitionsMatchURL> url;

    KX_RECORD_KEEPING_EXTRINFO(CompetitionsMatchVideo, KBaseContent, type, item_id, url)
};
