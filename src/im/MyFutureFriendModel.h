#pragma once

#include "im/MyUserModel.h"

// Somebody the user may befriend: futureFriendType 1 asked the user, 2 was
// asked by the user, 4 is a suggestion.
class MyFutureFriendModel : public MyUserModel {
public:
    QString remarkInfo;
    qint64 futureFriendType = 0;
};
