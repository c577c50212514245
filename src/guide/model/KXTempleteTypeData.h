#pragma once

#include "network/KBaseContent.h"

// One type of a catalog and the title of its tab.
class KXTempleteTypeData : public KBaseContent {
public:
    QString id, name, tabName;

    KX_RECORD(KXTempleteTypeData, KBaseContent, id, name, tabName)
};
