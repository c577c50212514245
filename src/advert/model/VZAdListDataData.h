#pragma once

#include "network/KBaseContent.h"

// One banner picture of an advertisement list: its address and what a tap
// opens (read by the screens that own the banner).
class VZAdListDataData : public KBaseContent {
public:
    QString image_url;
    QString redirect_type;
    QString redirect_data;

    KX_RECORD(VZAdListDataData, KBaseContent, image_url, redirect_type, redirect_data)
};
