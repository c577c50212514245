#pragma once

#include "network/KBaseContent.h"

// A user's game role as the profile replies carry it; kept and written back,
// shown nowhere.
class KXPersonUserMoxInfo : public KBaseContent {
public:
    QString area;
    QString enable_voice;
    QString field;
    QString good_at;
    QString summoner;
    QString user_id;
    QString tier;
    QString zdl;
    QString rank;
    QString icon;
    QString icon_url;
    QString identity_info;

    KX_RECORD(KXPersonUserMoxInfo, KBaseContent, area, enable_voice, field, good_at, summoner, user_id, tier, zdl,
              rank, icon, icon_url, identity_info)
};
