#pragma once

#include "UserFixture.h"

#include "network/KXRequestBlocks.h"
#include "network/KXRequestObject.h"

#include "foundation/Reachability.h"
#include "support/DevServer.h"
#include "../network/RequestOutcome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

namespace accounttest {

// What the callbacks of one request saw.
using AccountOutcome = testsupport::RequestOutcome;

// A fresh sandbox and user, the development server reset and the network
// reachable; requests are run to their end one at a time.
class AccountServerFixture : public UserFixture {
public:
    using Call = testsupport::RequestCall;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_requests.setUp());
    }
    void TearDown() override
    {
        m_requests.tearDown();
    }

public:
    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    static AccountOutcome run(const Call &call) { return testsupport::runRequest(call); }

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
    testsupport::RequestEnvironment m_requests;
};

} // namespace accounttest
