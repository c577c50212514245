#pragma once

#include "im/MyMsgBaseModel.h"

// A text row: the text with its emoji codes "[name]".
class MyMsgTextModel : public MyMsgBaseModel {
public:
    QString textMsg;
};
