#pragma once

#include "network/KBaseContent.h"

// A game server of the second level of the server list; its name is the row title.
class ServerListDataChildren : public KBaseContent {
public:
    QString name;

    KX_RECORD(ServerListDataChildren, KBaseContent, name)
};
