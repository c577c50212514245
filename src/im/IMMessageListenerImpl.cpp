#include "im/IMMessageListenerImpl.h"

#include "im/IMNotifications.h"

#include "im/Message.h"

#include "foundation/NotificationCenter.h"

#include <QVariant>

void IMMessageListenerImpl::onNewMessage(const QList<im::Message> &messages)
{
    bool chatUpdate = false;
    for (const im::Message &message : messages) {
        const im::ConversationType type = message.conversationType();
        chatUpdate |= type == im::ConversationType::C2C || type == im::ConversationType::Group;
    }
    if (chatUpdate)
        fnd::NotificationCenter::defaultCenter().post(imnotify::ChatViewMessageUpdate, {},
                                                      {{imnotify::MessagesKey, QVariant::fromValue(messages)}});
}
