#pragma once

#include "network/KBaseContent.h"

// One face of a user's own face set.
class KXUserEmoji : public KBaseContent {
public:
    QString name;
    QString dirname;

    KX_RECORD(KXUserEmoji, KBaseContent, name, dirname)
};
