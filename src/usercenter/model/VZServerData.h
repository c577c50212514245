#pragma once

#include "network/KBaseContent.h"

// An account platform and a role name, of the picker-by-platform family.
class VZServerData : public KBaseContent {
public:
    QString channel;
    QString nickname;

    KX_RECORD_KEEPING_EXTRINFO(VZServerData, KBaseContent, channel, nickname)
};
