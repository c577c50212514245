#pragma once

#include "video/SubData.h"

#include "network/KBaseContent.h"

// The wallpaper albums under a subject ("supersubject.getsub"); its members
// are SubData records.
class PaperSub : public KBaseContent {
public:
    QString code, message, list_size;
    KXArrayOf<SubData> data;

    KX_RECORD(PaperSub, KBaseContent, code, message, list_size, data)
};
