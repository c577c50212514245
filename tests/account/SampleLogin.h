#pragma once

// The development server's sample account signed in through the server, as
// the login screen does it.

#include "account/KXAccountRequests.h"
#include "account/KXUser.h"
#include "network/KXResponse.h"

#include "foundation/Error.h"
#include "ui/testing/EventLoop.h"

#include <gtest/gtest.h>

namespace testsupport {

inline void logInSample(int timeoutMs = 15000)
{
    bool done = false;
    KXAccountRequests::userLoginWithName(
        QStringLiteral("sample"), QStringLiteral("kx123456"),
        [&done](const KXResponse &response, int) {
            KXUser::setUserInfo(response.map().value("data"));
            done = true;
        },
        [&done](const fnd::Error &, int) { done = true; });
    ASSERT_TRUE(ui::test::runUntil([&] { return done; }, timeoutMs));
    ASSERT_TRUE(KXUser::isLogin());
}

} // namespace testsupport
