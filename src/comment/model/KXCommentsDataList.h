#pragma once

#include "comment/model/KXCommentsData.h"

#include "network/KBaseContent.h"

// A page of comments, in the order sent. Parsing the record again replaces
// the page rather than adding to it; a page without a "data" array is empty.
class KXCommentsDataList : public KBaseContent {
public:
    KXArrayOf<KXCommentsData> data;

    KX_RECORD(KXCommentsDataList, KBaseContent, data)
};
