#pragma once

#include "network/KBaseContent.h"

// The texts the match detail hands to the share sheet.
class CompetitionsMatchDetailDataShare : public KBaseContent {
public:
    QString title;
    QString pic;
    QString url;
    QString desc;

    KX_RECORD_KEEPING_EXTRINFO(CompetitionsMatchDetailDataShare, KBaseContent, title, pic, url, desc)
};
