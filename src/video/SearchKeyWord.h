#pragma once

#include "video/SearchKeyWordData.h"

#include "network/KBaseContent.h"

// The reply of "supersubject.search": one page of hits.
class SearchKeyWord : public KBaseContent {
public:
    QString code;
    KXArrayOf<SearchKeyWordData> data;
    QString message, list_size;

    KX_RECORD(SearchKeyWord, KBaseContent, code, data, message, list_size)
};
