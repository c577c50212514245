#pragma once

#include "im/MyModel.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <memory>

class MyFriendModelData;

// One conversation row: who or which group, the latest message's summary
// and time, and how many messages are unread. Shared by the recent list and
// the message centre.
class MyChatModel : public MyModel {
public:
    QString user;   // the peer's chat id, one-to-one rows only
    QString chatId; // the peer's chat id or the group id
    QString title;  // null when the chat store knows neither peer nor group
    QString detailInfo;
    qint64 type = 1; // 1 one-to-one, 2 group
    quint64 unreadCount = 0;
    std::shared_ptr<MyFriendModelData> chatInfo; // the other party, message centre rows only
    QDateTime latestTimestamp;
};
