#pragma once

#include "network/KBaseContent.h"

// Share texts of the older match record.
class CompetitionsMatchShare : public KBaseContent {
public:
    QString title;
    QString desc;
    QString pic;
    QString url;

    KX_RECORD_KEEPING_EXTRINFO(CompetitionsMatchShare, KBaseContent, title, desc, pic, url)
};
