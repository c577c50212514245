#pragma once

#include "im/MyMsgBaseModel.h"

// A file row: the name, the size the element reports and an own file's bytes.
class MyMsgFileModel : public MyMsgBaseModel {
public:
    QString fileName;
    qint64 filesize = 0;
    QByteArray data;
};
