#pragma once

#include "im/MyMsgBaseModel.h"

// Made only by the feedback chat.
class MyMsgRichTextModel : public MyMsgBaseModel {
public:
    QString titleMsg;
    QString textMsg;
    QString picPath;
    double picWidth = 0;
    double picHeight = 0;
    double picThumbWidth = 0;
    double picThumbHeight = 0;
    QByteArray data;
};
