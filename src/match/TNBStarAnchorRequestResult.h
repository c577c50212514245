#pragma once

#include "match/TNBStarAnchorData.h"
#include "network/KBaseContent.h"

// The reply of liveshow.getstaranchors.
class TNBStarAnchorRequestResult : public KBaseContent {
public:
    KXArrayOf<TNBStarAnchorData> data;
    QString code;
    QString message;
    QString list_size;

    void didParse(const SourceValues &source) override;

    KX_RECORD(TNBStarAnchorRequestResult, KBaseContent, data, code, message, list_size)
};
