#pragma once

#include "ui/ApplicationEvents.h"

// What the rest of the application asks of the chat-login manager, reached
// through KXAppEngine::imManager().
class KXIMManagerProtocol : public virtual ui::ApplicationEventTarget {
public:
    // Asks the server for the chat identity and goes on with the chat login.
    virtual void loginIm() = 0;
    // Ends the chat login and discards the chat state.
    virtual void logOutIm() = 0;
    // Starts the chat login when it is needed and possible.
    virtual void checkIMLogin() = 0;
};
