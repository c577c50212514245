#pragma once

#include "im/Listeners.h"

// The chat client's new messages: one "MyNotificationChatViewMessageUpdate"
// per delivery that holds one-to-one or group messages, with all of them
// under "msgs".
class IMMessageListenerImpl : public im::MessageListener {
public:
    void onNewMessage(const QList<im::Message> &messages) override;
};
