#pragma once

#include "im/MyMsgBaseModel.h"

// A picture row: the local file, the full and the bubble size, an own picture's bytes.
class MyMsgPicModel : public MyMsgBaseModel {
public:
    QString picPath;
    double picWidth = 0;
    double picHeight = 0;
    double picThumbWidth = 0;
    double picThumbHeight = 0;
    QByteArray data;
};
