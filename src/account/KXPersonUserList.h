#pragma once

#include "account/KXUser.h"

// The reply of the follower and followed-user lists: the users under "data"
// (nested arrays stay nested lists, other non-empty values their texts).
class KXPersonUserList : public KBaseContent {
public:
    KXArrayOf<KXUser> data;
    QString list_size;

    KX_RECORD(KXPersonUserList, KBaseContent, data, list_size)
};
