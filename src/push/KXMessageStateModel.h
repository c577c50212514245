#pragma once

#include "network/KBaseContent.h"

// One user's system-message marks: the last read and last deleted message
// ids, as decimal text (empty when not set).
class KXMessageStateModel : public KBaseContent {
public:
    QString maxReadId;
    QString maxDeleteId;

    KX_RECORD(KXMessageStateModel, KBaseContent, maxReadId, maxDeleteId)
};
