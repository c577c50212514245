#pragma once

#include "network/KBaseContent.h"

// A reply listed under a hot comment. The to_user_* fields name the user
// answered; to_user_is_lz is "1" when that user published the commented item.
class NewsHotCommendDataComments : public KBaseContent {
public:
    QString id;
    QString to_user_id;
    QString topic_id;
    QString user_id;
    QString is_lz;
    QString is_down;
    QString user_name;
    QString to_user_name;
    QString to_user_is_lz;
    QString is_up;
    QString create_time;
    QString is_fav;
    QString content;

    KX_RECORD(NewsHotCommendDataComments, KBaseContent, id, to_user_id, topic_id, user_id, is_lz, is_down, user_name,
              to_user_name, to_user_is_lz, is_up, create_time, is_fav, content)
};
