#pragma once

#include "herodb/model/SkillInfoData.h"

#include "network/KBaseContent.h"

// A whole table document of skills: its rows under "data", in table order.
// The document's other keys stay in extrInfo, and so does "data" itself
// when it yields no row.
class SkillInfo : public KBaseContent {
public:
    KXArrayOf<SkillInfoData> data;

    KX_RECORD_KEEPING_EXTRINFO(SkillInfo, KBaseContent, data)
};
