#pragma once

#include "network/KBaseContent.h"

// One of the application's own advertisements, for the slot named by `type`.
class SelfAdvert : public KBaseContent {
public:
    QString type;           // the slot name
    QString target_type;    // "download", "inner_url" or "outter_url"
    QString target_content; // the address a tap opens

    // Local, never read from a reply.
    bool isClicked = false;

    KX_RECORD(SelfAdvert, KBaseContent, type, target_type, target_content)
};
