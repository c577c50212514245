#pragma once

#include "network/KBaseContent.h"

// A series' cover picture, description and times (seconds since 1970).
class VXComicListDataExinfo : public KBaseContent {
public:
    QString pic, create_time, desc, update_time;

    KX_RECORD(VXComicListDataExinfo, KBaseContent, pic, create_time, desc, update_time)
};
