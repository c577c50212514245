#pragma once

#include "network/KBaseContent.h"

// One skin, a row of a hero's skin file. Only the id is mapped so far; the
// row's other keys wait in extrInfo.
class HeroSkinInfoData : public KBaseContent {
public:
    QString id;

    KX_RECORD_KEEPING_EXTRINFO(HeroSkinInfoData, KBaseContent, id)
};
