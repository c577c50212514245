#pragma once

#include "push/VZSystemMessageListDataData.h"

// One system announcement: "textlink" (a text with an optional link) or
// "image" (pictures, each with a link); other types show nothing.
class VZSystemMessageListData : public KBaseContent {
public:
    QString id;
    QString type;
    QString text;
    std::shared_ptr<VZSystemMessageListDataDataLink> link;
    KXArrayOf<VZSystemMessageListDataData> data;
    QString create_time; // seconds since 1970

    KX_RECORD(VZSystemMessageListData, KBaseContent, id, type, text, link, data, create_time)
};
