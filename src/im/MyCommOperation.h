#pragma once

#include <QtGlobal>

// The process-wide facade over the chat client for the own chat profile,
// friend applications, system notices, the unread count and groups.
class MyCommOperation {
public:
    static MyCommOperation &sharedInstance();

    // The unread messages of every conversation but the system one; 0 while
    // the chat store is not logged in.
    quint64 calUnreadCount() const;
};
