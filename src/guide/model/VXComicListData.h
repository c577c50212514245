#pragma once

#include "guide/model/VXComicListDataExinfo.h"

#include "network/KBaseContent.h"

// One comic series, a subject with a cover and a description.
class VXComicListData : public KBaseContent {
public:
    QString id, is_parent, alias, name;
    std::shared_ptr<VXComicListDataExinfo> exinfo;
    QString type;

    KX_RECORD(VXComicListData, KBaseContent, id, is_parent, alias, name, exinfo, type)
};
