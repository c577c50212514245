#pragma once

#include "im/MyMsgBaseModel.h"

// A time separator row.
class MyTimeModel : public MyMsgBaseModel {
public:
    QString timeStr;
};
