#pragma once

#include "guide/model/VZSubjectDetailBlockDataBlock.h"

// One play-guide item of a list, with exactly the keys of a block item.
class KXSubjectDetailListDataList : public VZSubjectDetailBlockDataBlock {
public:
    KX_RECORD(KXSubjectDetailListDataList, VZSubjectDetailBlockDataBlock)
};
