#pragma once

#include "network/KBaseContent.h"

// One subject of a KXSubjectList.
class KXSubjectListData : public KBaseContent {
public:
    QString id, title, image_url;

    KX_RECORD(KXSubjectListData, KBaseContent, id, title, image_url)
};
