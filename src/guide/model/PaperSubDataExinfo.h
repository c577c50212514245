#pragma once

#include "network/KBaseContent.h"

// An album's cover picture, description and times (seconds since 1970).
class PaperSubDataExinfo : public KBaseContent {
public:
    QString pic, create_time, desc, update_time;

    KX_RECORD(PaperSubDataExinfo, KBaseContent, pic, create_time, desc, update_time)
};
