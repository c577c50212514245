#pragma once

#include "network/KBaseContent.h"

// The competition a news-list row belongs to.
class KXInformationCompParam : public KBaseContent {
public:
    QString compid;
    QString words;

    KX_RECORD(KXInformationCompParam, KBaseContent, compid, words)
};
