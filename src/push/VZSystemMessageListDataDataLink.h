#pragma once

#include "network/KBaseContent.h"

// Where an announcement (or one of its pictures) leads: `type` "101" the
// system browser, "100" the in-application browser, "0" a post; `data` is
// the address or post id, `text` the link text under a text bubble.
class VZSystemMessageListDataDataLink : public KBaseContent {
public:
    QString type;
    QString data;
    QString text;

    KX_RECORD(VZSystemMessageListDataDataLink, KBaseContent, type, data, text)
};
