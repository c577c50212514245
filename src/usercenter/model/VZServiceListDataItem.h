#pragma once

#include "network/KBaseContent.h"

// One game server of the picker by platform: its key and its shown name.
class VZServiceListDataItem : public KBaseContent {
public:
    QString server_name;
    QString server_nickname;

    KX_RECORD_KEEPING_EXTRINFO(VZServiceListDataItem, KBaseContent, server_name, server_nickname)
};
