#pragma once

#include "network/KBaseContent.h"

// One level of a dungeon, the title and id of its level button.
class VZInstanceListDataListDataGridData : public KBaseContent {
public:
    QString expand_name, expand_id;

    KX_RECORD(VZInstanceListDataListDataGridData, KBaseContent, expand_name, expand_id)
};
