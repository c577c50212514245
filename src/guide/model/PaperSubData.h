#pragma once

#include "guide/model/PaperSubDataExinfo.h"

#include "network/KBaseContent.h"

// One wallpaper album: its id, title and cover.
class PaperSubData : public KBaseContent {
public:
    QString id, is_parent, alias, name;
    std::shared_ptr<PaperSubDataExinfo> exinfo;

    KX_RECORD(PaperSubData, KBaseContent, id, is_parent, alias, name, exinfo)
};
