#pragma once

#include "video/KXVideoListModelData.h"

#include "network/KBaseContent.h"

// The reply of "supersubject.list": one page of a subject's video posts.
class KXVideoListModel : public KBaseContent {
public:
    QString code;
    KXArrayOf<KXVideoListModelData> data;
    QString message, list_size;

    KX_RECORD(KXVideoListModel, KBaseContent, code, data, message, list_size)
};
