#pragma once

#include "network/KBaseContent.h"

// A game server of the second level of the server list; its name is the row
// title, its id the value a server field of the binding form sends.
class ServerListDataChildren : public KBaseContent {
public:
    QString parent_id;
    QString id;
    QString update_time;
    QString name;
    QString type;
    QString create_time;

    KX_RECORD_KEEPING_EXTRINFO(ServerListDataChildren, KBaseContent, parent_id, id, update_time, name, type,
                               create_time)
};
