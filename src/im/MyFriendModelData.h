#pragma once

#include "network/KBaseContent.h"

#include <memory>

class KXUser;

// One friend of the signed-in user: an element of the friend and black lists,
// a party of a chat message's custom info and a row of the user's friend
// table in the local database.
class MyFriendModelData : public KBaseContent {
public:
    QString id;
    QString im_id;
    QString nickname;
    QString sex;
    QString self_explicable;
    QString avatar;

    // The record of an application user: id from user_id, self_explicable
    // from signature, avatar from avatar_small.
    static std::shared_ptr<MyFriendModelData> createWithUser(const KXUser &user);

    KX_RECORD(MyFriendModelData, KBaseContent, id, im_id, nickname, sex, self_explicable, avatar)
};
