#pragma once

#include "network/KBaseContent.h"

// One stage of a chapter: what it holds, what entering it needs and costs,
// and what it gives. Every value is text.
class VZChapterListData : public KBaseContent {
public:
    QString id, name, chapter_id, monster, boss, wave, need_level, consume_energy, limit, difficulty, reward, model;

    KX_RECORD(VZChapterListData, KBaseContent, id, name, chapter_id, monster, boss, wave, need_level, consume_energy,
              limit, difficulty, reward, model)
};
