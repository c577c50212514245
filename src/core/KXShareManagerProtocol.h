#pragma once

#include "ui/ApplicationEvents.h"

// What the rest of the application asks of the sharing manager, reached
// through KXAppEngine::shareManager().
class KXShareManagerProtocol : public virtual ui::ApplicationEventTarget {
public:
    // Drops the social platforms' stored authorisations.
    virtual void clearAuthInfo() = 0;
};
