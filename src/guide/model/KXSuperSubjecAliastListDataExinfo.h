#pragma once

#include "network/KBaseContent.h"

// What a subject shows besides its name: picture, description and times.
class KXSuperSubjecAliastListDataExinfo : public KBaseContent {
public:
    QString pic, create_time, desc, update_time;

    KX_RECORD(KXSuperSubjecAliastListDataExinfo, KBaseContent, pic, create_time, desc, update_time)
};
