#pragma once

#include "network/KBaseContent.h"

// One skill of a role, with its pictures and video reference.
class VZRoleSkillListData : public KBaseContent {
public:
    QString id, role_id, name, desc, pic, pic_url, video;

    KX_RECORD(VZRoleSkillListData, KBaseContent, id, role_id, name, desc, pic, pic_url, video)
};
