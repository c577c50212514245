#pragma once

#include "network/KBaseContent.h"

// A SubData's picture, description and times.
class SubDataExinfo : public KBaseContent {
public:
    QString pic, create_time, desc, update_time;

    KX_RECORD(SubDataExinfo, KBaseContent, pic, create_time, desc, update_time)
};
