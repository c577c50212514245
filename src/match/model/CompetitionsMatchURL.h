#pragma once

#include "network/KBaseContent.h"

// The stream addresses of the older match video.
class CompetitionsMatchURL : public KBaseContent {
public:
    QString sd;
    QString hd;
    QString fhd;

    KX_RECORD_KEEPING_EXTRINFO(CompetitionsMatchURL, KBaseContent, sd, hd, fhd)
};
