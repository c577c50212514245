#pragma once

#include "video/SubDataExinfo.h"

#include "network/KBaseContent.h"

// One subject of a Sub list (also an album of PaperSub).
class SubData : public KBaseContent {
public:
    QString id, is_parent, alias, name;
    std::shared_ptr<SubDataExinfo> exinfo;

    KX_RECORD(SubData, KBaseContent, id, is_parent, alias, name, exinfo)
};
