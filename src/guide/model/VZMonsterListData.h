#pragma once

#include "network/KBaseContent.h"

// One monster; its identifier's key is the upper-case "ID".
class VZMonsterListData : public KBaseContent {
public:
    QString ID, name, role, des, icon_pic, whole_pic;

    KX_RECORD(VZMonsterListData, KBaseContent, ID, name, role, des, icon_pic, whole_pic)
};
