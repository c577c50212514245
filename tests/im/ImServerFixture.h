#pragma once

#include "account/AccountServerFixture.h"

#include "account/KXAccountRequests.h"
#include "support/Prosody.h"

namespace imtest {

// The development server handing out chat identities on the test's chat
// server (started first, so the development server gets --prosody), and
// the sample account signed in for real.
class ImServerFixture : public accounttest::AccountServerFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(testsupport::Prosody::shared().isRunning()); }

    void logInSample()
    {
        const auto login = run([](auto s, auto f) { return KXAccountRequests::userLoginWithName("sample", "kx123456", s, f); });
        KXUser::setUserInfo(login.reply.value("data"));
        ASSERT_TRUE(KXUser::isLogin());
    }
};

} // namespace imtest
