#pragma once

#include "im/Listeners.h"

#include <QList>

#include <functional>
#include <memory>

namespace im {
class FriendSystemElem;
class GroupSystemElem;
}
class MyFriendSystemNotificationModel;
class MyGroupSystemNotificationModel;
class MySNSSystemMessageObserver;

// The chat client's new messages: chat updates for the message centre and
// the open chat, friend and group applications into the chat store, and
// the group and system-notice lists asked for again. Each notification and
// list request at most once per delivery.
class IMMessageListenerImpl : public im::MessageListener {
public:
    IMMessageListenerImpl();
    ~IMMessageListenerImpl() override;

    void onNewMessage(const QList<im::Message> &messages) override;

    std::shared_ptr<MyGroupSystemNotificationModel>
    groupSystemNotificationModelFromElem(const std::shared_ptr<im::GroupSystemElem> &elem) const;
    std::shared_ptr<MyFriendSystemNotificationModel>
    friendSystemNotificationModelFromElem(const std::shared_ptr<im::FriendSystemElem> &elem) const;

    MySNSSystemMessageObserver *snsSystemMessageObserver() const { return m_snsSystemMessageObserver.get(); }
    // Kept for callers that want the raw deliveries; nothing sets it.
    std::function<void(const QList<im::Message> &)> onMessage;

private:
    struct Marks;
    void walkSystemMessage(const im::Message &message, Marks &marks);

    std::unique_ptr<MySNSSystemMessageObserver> m_snsSystemMessageObserver;
};
