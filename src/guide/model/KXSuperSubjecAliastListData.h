#pragma once

#include "guide/model/KXSuperSubjecAliastListDataExinfo.h"

#include "network/KBaseContent.h"

// One subject of a subject list; its id goes out as subId or parentId.
// is_parent is "0" for a subject without children.
class KXSuperSubjecAliastListData : public KBaseContent {
public:
    QString id, is_parent, alias, name;
    std::shared_ptr<KXSuperSubjecAliastListDataExinfo> exinfo;

    KX_RECORD(KXSuperSubjecAliastListData, KBaseContent, id, is_parent, alias, name, exinfo)
};
