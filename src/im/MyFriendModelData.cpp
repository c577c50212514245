/*
 * Copies an application user's fields into a new friend record, so later changes to the user do
 * not reach it.
 */
#include "im/MyFriendModelData.h"

#include "account/KXUser.h"

std::shared_ptr<MyFriendModelData> MyFriendModelData::createWithUser(const KXUser &user)
{
    auto record = create();
    record->id = user.user_id;
    record->im_id = user.im_id;
    record->nickname = user.nickname;
    record->sex = user.sex;
    record->self_explicable = user.signature;
    record->avatar = user.avatar_small;
    return record;
}
