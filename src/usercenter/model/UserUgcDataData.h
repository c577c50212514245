#pragma once

#include "network/KBaseContent.h"

// The counters of the current user's own content, copied into the user record.
class UserUgcDataData : public KBaseContent {
public:
    QString user_topic;
    QString gameinfo;
    QString gamecard;
    QString user_reply;
    QString user_fav;

    KX_RECORD_KEEPING_EXTRINFO(UserUgcDataData, KBaseContent, user_topic, gameinfo, gamecard, user_reply, user_fav)
};
