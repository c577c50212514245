#pragma once

#include "im/MyModel.h"

#include <QString>

// A centred tips line of a group event: no status, message or time.
class MyMsgTipsModel : public MyModel {
public:
    QString tipsStr;
};
