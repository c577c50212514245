#pragma once

#include "im/Listeners.h"

// The chat service forcing the account offline ends the chat login; the
// user stays signed in to the application.
class IMUserStatusListenerImpl : public im::UserStatusListener {
public:
    void onForceOffline() override;
};
