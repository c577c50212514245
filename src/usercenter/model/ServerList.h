#pragma once

#include "usercenter/model/ServerListData.h"

#include "network/KBaseContent.h"

// The two-level list of game servers: "user.getserverlist"'s reply, or one
// the binding screen builds from two data-pack tables.
class ServerList : public KBaseContent {
public:
    QString code;
    KXArrayOf<ServerListData> data;
    QString message;
    QString list_size;

    KX_RECORD_KEEPING_EXTRINFO(ServerList, KBaseContent, code, data, message, list_size)
};
