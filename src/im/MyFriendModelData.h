#pragma once

#include "network/KBaseContent.h"

// One friend of the signed-in user: an element of the friend and black lists
// and a row of the user's friend table in the local database.
class MyFriendModelData : public KBaseContent {
public:
    QString id;
    QString im_id;
    QString nickname;
    QString sex;
    QString self_explicable;
    QString avatar;

    KX_RECORD(MyFriendModelData, KBaseContent, id, im_id, nickname, sex, self_explicable, avatar)
};
