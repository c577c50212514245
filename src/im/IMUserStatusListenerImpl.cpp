#include "im/IMUserStatusListenerImpl.h"

#include "core/KXAppEngine.h"
#include "core/KXIMManagerProtocol.h"

void IMUserStatusListenerImpl::onForceOffline()
{
    if (const auto manager = KXAppEngine::imManager())
        manager->logOutIm();
}
