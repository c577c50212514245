#pragma once

#include "im/Listeners.h"

// The chat client's connection events: the chat store's connStatus, and
// both lists loaded again when a lost connection of a logged-in store returns.
class IMConnListenerImpl : public im::ConnListener {
public:
    void onConnSucc() override;
    void onConnFailed(int code, const QString &text) override;
    void onDisconnect(int code, const QString &text) override;
};
