#pragma once

#include "im/MyFriendModelData.h"

#include "network/KXArray.h"

// The reply of the friend-list, black-list and chat-registration actions:
// the whole envelope, its users in `data` (always a list, empty when the
// reply has none). is_update, list_size and version are kept as sent.
class MyFriendModel : public KBaseContent {
public:
    QString code;
    KXArrayOf<MyFriendModelData> data;
    QString message;
    QString is_update;
    QString list_size;
    QString version;

    KX_RECORD(MyFriendModel, KBaseContent, code, data, message, is_update, list_size, version)
};
