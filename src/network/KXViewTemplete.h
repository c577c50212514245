#pragma once

#include "network/KXViewTempleteData.h"

// The whole view-template file of the data pack: its "data" array of templates.
class KXViewTemplete : public KBaseContent {
public:
    // Not read from the file; kept for the callers that name them.
    QString code;
    QString message;
    KXArrayOf<KXViewTempleteData> data;

    KX_RECORD(KXViewTemplete, KBaseContent, data)
};
