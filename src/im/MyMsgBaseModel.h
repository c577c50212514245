#pragma once

#include "im/MyModel.h"

#include "im/Conversation.h"
#include "im/Elem.h"
#include "im/Message.h"

#include "ui/text/AttributedString.h"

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
    ui::AttributedString attString; // layout cache of the text rows
    QSizeF contentSize;
    QString avatar;          // the peer's, for received bubbles
};
