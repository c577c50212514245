#pragma once

// For tests of the whole application (start-up, journeys): whether any of
// the application's requests is still on its way. Header only, so only the
// tests that link the network library use it.

#include "network/KXHTTPManager.h"

namespace testsupport {

inline bool networkIdle() { return KXHTTPManager::noRequestOnItsWay(); }

} // namespace testsupport
