#pragma once

// Header only, shared by every test that runs requests: those link the
// network library, which the shared test support (tests/support) does not.
#include "network/KBaseContent.h"
#include "network/KXRequestBlocks.h"
#include "network/KXResponse.h"

#include "network/KXRequestObject.h"

#include "foundation/Error.h"
#include "foundation/Reachability.h"
#include "support/DevServer.h"

#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace testsupport {

// What a test that sends requests needs around it: the development server
// reset and the network forced reachable; afterwards every request still
// running is cancelled and the network status put back. Call setUp() under
// ASSERT_NO_FATAL_FAILURE from the fixture's SetUp, tearDown() from its TearDown.
class RequestEnvironment {
public:
    void setUp()
    {
        ASSERT_TRUE(DevServer::shared().isRunning());
        DevServer::shared().reset();
        m_previousNetwork = fnd::Reachability::shared().forcedStatus();
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    }
    void tearDown()
    {
        KXRequestObject::cancelall();
        QTest::qWait(20);
        fnd::Reachability::shared().setForcedStatus(m_previousNetwork);
    }

private:
    std::optional<fnd::Reachability::Status> m_previousNetwork;
};

// What one request's callbacks reported.
struct RequestOutcome {
    int successes = 0;
    int failures = 0;
    // The handle the callback got; the call's own when no callback came.
    int handle = 0;
    QVariantMap reply;
    std::shared_ptr<KBaseContent> record;
    fnd::Error error;

    bool done() const { return successes + failures > 0; }
    QVariantMap data() const { return reply.value("data").toMap(); }
};

using RequestCall = std::function<int(KXSuccess, KXFailure)>;

// Starts the call and, when it answered a handle, runs the loop until a
// callback came, then a moment more so that a second callback would show.
inline RequestOutcome runRequest(const RequestCall &call)
{
    auto outcome = std::make_shared<RequestOutcome>();
    const int handle = call(
        [outcome](const KXResponse &response, int h) {
            ++outcome->successes;
            outcome->reply = response.map();
            outcome->record = response.record();
            outcome->handle = h;
        },
        [outcome](const fnd::Error &error, int h) {
            ++outcome->failures;
            outcome->error = error;
            outcome->handle = h;
        });
    if (handle >= 0)
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->done(); }, 10000)) << "the request was answered";
    QTest::qWait(20);
    RequestOutcome result = *outcome;
    if (!result.done())
        result.handle = handle;
    return result;
}

// As runRequest, for a call that must start at once and answer exactly once
// with the handle it returned.
inline RequestOutcome runStartedRequest(const RequestCall &call)
{
    int started = 0;
    RequestOutcome outcome = runRequest([&](KXSuccess success, KXFailure failure) {
        started = call(std::move(success), std::move(failure));
        return started;
    });
    EXPECT_GT(started, 0) << "the request starts at once";
    EXPECT_EQ(outcome.successes + outcome.failures, 1) << "exactly one callback";
    EXPECT_EQ(outcome.handle, started) << "the callback gets the handle the call answered";
    return outcome;
}

} // namespace testsupport
