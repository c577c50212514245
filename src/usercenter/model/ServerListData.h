#pragma once

#include "widgets/ServerListDataChildren.h"

#include "network/KBaseContent.h"

// A region of the server list: the first level, its servers as children.
class ServerListData : public KBaseContent {
public:
    QString update_time;
    QString id;
    KXArrayOf<ServerListDataChildren> children;
    QString parent_id;
    QString type;
    QString create_time;
    QString name;
    // Marks the entry the selection view shows selected the next time its
    // row is drawn; local, never read from a reply.
    bool isSelected = false;

    KX_RECORD_KEEPING_EXTRINFO(ServerListData, KBaseContent, update_time, id, children, parent_id, type, create_time,
                               name, isSelected)

    // Whether children is a list, an empty one included: a region without
    // it leaves the servers shown before it in place.
    bool hasChildrenList() const
    {
        if (!children.isEmpty())
            return true;
        const QVariant kept = extrInfo().toMap().value(QStringLiteral("children"));
        return kept.metaType().id() == QMetaType::QVariantList;
    }
};
