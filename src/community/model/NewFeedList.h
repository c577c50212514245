/*
 * Declares a reply record as a KX_RECORD table: a page of NewFeedListData rows beside the reply's
 * code, message and sizes, kept as text.
 */
#pragma once

#include "community/model/NewFeedListData.h"

#include "network/KBaseContent.h"

// A page of square posts ("dynamic.getlist", "dynamic.userdynamiclist",
// "dynamic.gethotlist").
class NewFeedList : public KBaseContent {
public:
    QString code;
    KXArrayOf<NewFeedListData> data;
    QString message;
    QString list_size;
    QString total_size;

    KX_RECORD(NewFeedList, KBaseContent, code, data, message, list_size, total_size)
};
