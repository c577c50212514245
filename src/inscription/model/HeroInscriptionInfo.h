#pragma once

#include "inscription/model/HeroInscriptionInfoData.h"

#include "network/KBaseContent.h"

// The inscription table as one document: its rows under "data", in table
// order. The pack's reader builds the rows one by one instead; this is the
// table's own shape, for whoever reads the file whole.
class HeroInscriptionInfo : public KBaseContent {
public:
    KXArrayOf<HeroInscriptionInfoData> data;

    KX_RECORD_KEEPING_EXTRINFO(HeroInscriptionInfo, KBaseContent, data)
};
