#pragma once

#include "guide/model/VZSubjectDetailBlockDataBlock.h"

#include "network/KBaseContent.h"

// The blocks of a play-guide page; remain is the server's and nobody reads it.
class VZSubjectDetailBlockData : public KBaseContent {
public:
    KXArrayOf<VZSubjectDetailBlockDataBlock> block;
    QString remain;

    KX_RECORD(VZSubjectDetailBlockData, KBaseContent, block, remain)
};
