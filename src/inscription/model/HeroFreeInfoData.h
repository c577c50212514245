#pragma once

#include "network/KBaseContent.h"

// One hero of the free-hero list. Its fields are not mapped yet: the row's
// keys wait in extrInfo for the discount page to read.
class HeroFreeInfoData : public KBaseContent {
public:
    KX_RECORD_KEEPING_EXTRINFO(HeroFreeInfoData, KBaseContent)
};
