#include "im/MyMemberModel.h"

std::shared_ptr<MyMemberModel> MyMemberModel::memberWithUserModel(const MyUserModel &user)
{
    auto member = std::make_shared<MyMemberModel>();
    member->user = user.user;
    member->nickName = user.nickName;
    member->sortedPy = user.sortedPy;
    member->sex = user.sex;
    member->birthDay = user.birthDay;
    member->signature = user.signature;
    return member;
}
