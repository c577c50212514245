#pragma once

#include "im/MyUserModel.h"

#include <QtGlobal>

#include <memory>

// One member of a group.
class MyMemberModel : public MyUserModel {
public:
    bool isSelected = false;
    bool isJoined = false;
    double joinTime = 0;
    qint64 role = 0; // as the chat client names roles

    // A member with the user fields of the record (not its sort key).
    static std::shared_ptr<MyMemberModel> memberWithUserModel(const MyUserModel &user);
};
