#pragma once

#include "network/KBaseContent.h"

// One skin, a row of a hero's skin file. The id and the name are mapped so
// far; the row's other keys wait in extrInfo.
class HeroSkinInfoData : public KBaseContent {
public:
    QString id;
    QString skin_name;

    KX_RECORD_KEEPING_EXTRINFO(HeroSkinInfoData, KBaseContent, id, skin_name)
};
