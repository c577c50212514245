#pragma once

#include "match/model/CompetitionsMatchDetailData.h"
#include "network/KBaseContent.h"

// The reply of competition.match.
class CompetitionsMatchDetail : public KBaseContent {
public:
    QString code;
    std::shared_ptr<CompetitionsMatchDetailData> data;
    QString message;
    QString list_size;

    KX_RECORD_KEEPING_EXTRINFO(CompetitionsMatchDetail, KBaseContent, code, data, message, list_size)
};
