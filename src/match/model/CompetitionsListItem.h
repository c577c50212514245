#pragma once

#include "network/KBaseContent.h"

// A competition of the older competition list.
class CompetitionsListItem : public KBaseContent {
public:
    QString name;
    QString logo;
    QString cid;

    KX_RECORD_KEEPING_EXTRINFO(CompetitionsListItem, KBaseContent, name, logo, cid)
};
