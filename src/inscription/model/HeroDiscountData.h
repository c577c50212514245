#pragma once

#include "network/KBaseContent.h"

// One hero of the hero discount list. Its fields are not mapped yet: the row's
// keys wait in extrInfo for the discount page to read.
class HeroDiscountData : public KBaseContent {
public:
    KX_RECORD_KEEPING_EXTRINFO(HeroDiscountData, KBaseContent)
};
