#pragma once

#include "UserFixture.h"

#include "network/KXRequestBlocks.h"
#include "network/KXRequestObject.h"

#include "foundation/Reachability.h"
#include "support/DevServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

namespace accounttest {

// What the callbacks of one request saw.
struct AccountOutcome {
    int successes = 0;
    int failures = 0;
    int handle = 0;
    QVariantMap reply;
    fnd::Error error;
    bool done() const { return successes + failures > 0; }
    QVariantMap data() const { return reply.value("data").toMap(); }
};

// A fresh sandbox and user, the development server reset and the network
// reachable; requests are run to their end one at a time.
class AccountServerFixture : public UserFixture {
public:
    using Call = std::function<int(KXSuccess, KXFailure)>;

    void SetUp() override
    {
        ASSERT_TRUE(server().isRunning());
        server().reset();
        m_previousNetwork = fnd::Reachability::shared().forcedStatus();
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    }
    void TearDown() override
    {
        KXRequestObject::cancelall();
        QTest::qWait(20);
        fnd::Reachability::shared().setForcedStatus(m_previousNetwork);
    }

public:
    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    // Starts the call and waits for its outcome, then a moment more so a
    // second callback would show.
    static AccountOutcome run(const Call &call)
    {
        auto outcome = std::make_shared<AccountOutcome>();
        const int handle = call(
            [outcome](const KXResponse &response, int h) {
                ++outcome->successes;
                outcome->reply = response.map();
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
        AccountOutcome result = *outcome;
        if (!result.done())
            result.handle = handle;
        return result;
    }

    // The code the server last sent to the phone, read as a tester would.
    static QString lastCode(const QString &phone)
    {
        const QByteArray body = server().post("/api/devserver.lastcode", "phone=" + phone.toUtf8());
        return QJsonDocument::fromJson(body).object().value("data").toObject().value("code").toString();
    }

    // Everything the server was sent since the reset, as one text.
    static QString everythingSent()
    {
        return QString::fromUtf8(QJsonDocument(server().requests()).toJson(QJsonDocument::Compact));
    }

private:
    std::optional<fnd::Reachability::Status> m_previousNetwork;
};

} // namespace accounttest
