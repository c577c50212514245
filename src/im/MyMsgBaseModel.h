#pragma once

#include "im/MyModel.h"

#include "im/Conversation.h"
#include "im/Elem.h"
#include "im/Message.h"

#include <QByteArray>
#include <QDateTime>
#include <QSizeF>
#include <QString>

// One shown message element: one row of a chat. The kinds add what their
// rows draw; the tips line is a plain MyModel.
class MyMsgBaseModel : public MyModel {
public:
    qint64 chatType = 0;     // 1 one-to-one, 2 group, 0 unset
    bool inMsg = false;      // another party's: drawn on the left
    QString friendNick;      // filled by the bubble row
    QString friendUserName;  // the sender's chat id
    QDateTime sendTime;
    qint64 preStatus = 0;
    qint64 status = 0;       // 0 unknown, 1 sending, 3 failed, 4 deleted, else sent
    im::Conversation conversation;
    im::ElemPtr elem;
    im::Message msg;
    QString attString;       // layout cache of the text rows
    QSizeF contentSize;
    QString avatar;          // the peer's, for received bubbles
};

class MyMsgTextModel : public MyMsgBaseModel {
public:
    QString textMsg;
};

class MyMsgPicModel : public MyMsgBaseModel {
public:
    QString picPath;
    double picWidth = 0;
    double picHeight = 0;
    double picThumbWidth = 0;
    double picThumbHeight = 0;
    QByteArray data;
};

class MyMsgAudioModel : public MyMsgBaseModel {
public:
    QByteArray data;
    bool isReaded = false;
    quint64 duration = 0; // whole seconds
    bool isPlaying = false;
    bool isPlayed = false;
};

class MyMsgFileModel : public MyMsgBaseModel {
public:
    QString fileName;
    qint64 filesize = 0;
    QByteArray data;
};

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

class MyTimeModel : public MyMsgBaseModel {
public:
    QString timeStr;
};

class MyMsgTipsModel : public MyModel {
public:
    QString tipsStr;
};
