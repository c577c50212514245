#pragma once

#include "im/MyModel.h"

#include <QString>

// One group of the signed-in chat account, kept in the chat store under its id.
class MyGroupInfoModel : public MyModel {
public:
    QString groupId;
};
