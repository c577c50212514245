#pragma once

// For tests of the whole application (start-up, journeys): whether any of
// the application's requests is still on its way. Header only, so only the
// tests that link the network library use it.

#include "network/KXHTTPManager.h"

#include "net/FormRequest.h"

namespace testsupport {

inline bool networkIdle()
{
    KXHTTPManager &manager = KXHTTPManager::shareManager();
    return manager.requestHttp().operationQueue().operationCount() == 0 &&
           manager.downloadHttp().operationQueue().operationCount() == 0 &&
           net::FormRequest::sharedQueue().operationCount() == 0;
}

} // namespace testsupport
