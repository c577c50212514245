#pragma once

#include "im/MyUserModel.h"

#include "im/Elem.h"

#include <QString>
#include <QtGlobal>

// One system notice of the chat service; `user` is the other user's chat id.
class MySystemNotifyModel : public MyUserModel {
public:
    enum NotifyType { FriendAdded = 101, FriendApply = 102, GroupApply = 104 };

    qint64 notifyType = 0;
    QString wording;  // the applicant's reason (101, 102) or message (104)
    im::ElemPtr elem; // the group system element of a 104 notice
};
