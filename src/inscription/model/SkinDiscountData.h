#pragma once

#include "network/KBaseContent.h"

// One skin of the skin discount list. Its fields are not mapped yet: the row's
// keys wait in extrInfo for the discount page to read.
class SkinDiscountData : public KBaseContent {
public:
    KX_RECORD_KEEPING_EXTRINFO(SkinDiscountData, KBaseContent)
};
