#pragma once

#include "im/MyModel.h"

#include "im/Elem.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

// One applicant of a friend system notice.
struct MyFriendApplyEntry {
    QString identifier;
    QString wording; // the chat client carries no reason: empty
};

// A friend system element as the new-message listener keeps it.
class MyFriendSystemNotificationModel : public MyModel {
public:
    qint64 type = 0;
    QList<MyFriendApplyEntry> users;
    std::shared_ptr<im::FriendSystemElem> notifElem;

    // The applicants of the element, in its order.
    static QList<MyFriendApplyEntry> entriesOf(const im::FriendSystemElem &elem);
};
