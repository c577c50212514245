#pragma once

#include "network/KXRequestBlocks.h"
#include "network/KXRequestObject.h"

#include "account/KXUser.h"
#include "core/KXClock.h"

#include "foundation/Device.h"
#include "foundation/Reachability.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace nwtest {

inline const QString kWebAgent = QStringLiteral("TestWeb/1.0 (Engine)");

// What the callbacks of one request saw.
struct Calls {
    int successes = 0;
    int failures = 0;
    KXResponse response;
    fnd::Error error;
    int handle = 0;
    bool done() const { return successes + failures > 0; }
};

inline KXSuccess successInto(const std::shared_ptr<Calls> &calls)
{
    return [calls](const KXResponse &response, int handle) {
        ++calls->successes;
        calls->response = response;
        calls->handle = handle;
    };
}

inline KXFailure failureInto(const std::shared_ptr<Calls> &calls)
{
    return [calls](const fnd::Error &error, int handle) {
        ++calls->failures;
        calls->error = error;
        calls->handle = handle;
    };
}

// Waits for the outcome, then a moment more so a second call would show.
inline bool settle(const std::shared_ptr<Calls> &calls, int ms = 10000)
{
    const bool done = QTest::qWaitFor([&] { return calls->done(); }, ms);
    QTest::qWait(30);
    return done;
}

// The requests the development server logged for one action, oldest first.
inline QList<QJsonObject> requestsFor(const QString &action)
{
    return testsupport::DevServer::shared().requestsFor(action);
}

inline QStringList fieldOrder(const QJsonObject &logged)
{
    QStringList names;
    for (const QJsonValue &name : logged.value("fieldOrder").toArray())
        names.append(name.toString());
    return names;
}

inline QString field(const QJsonObject &logged, const QString &name)
{
    return logged.value("fields").toObject().value(name).toString();
}

// Makes an action answer these exact bytes (a byte-order mark, Latin-1 text).
inline void setRawReply(const QString &action, int status, const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray form = "action=" + QUrl::toPercentEncoding(action) + "&status=" + QByteArray::number(status)
        + "&contentType=" + QUrl::toPercentEncoding(QString::fromLatin1(contentType))
        + "&bodyBase64=" + QUrl::toPercentEncoding(QString::fromLatin1(body.toBase64()));
    testsupport::DevServer::shared().post("/__admin/reply", form);
}

inline void setEnvelopeReply(const QString &action, const QByteArray &json)
{
    testsupport::DevServer::shared().setReply(action, 200, json);
}

// A loopback address nobody listens on.
QString deadAddress();

// Each test: a fresh sandbox (user defaults, caches, the current user), the
// development server reset, the network forced reachable, the web engine's
// user agent fixed, and the phone described by a settings file.
class NetworkFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QString game() { return testsupport::DevServer::shared().baseUrl() + "/game"; }
    static void logIn(const QString &userId, const QString &userid, const QString &token);
    // Pins "now" for the helpers that read the clock.
    static void pinClock(const QDateTime &now);
    void setNetwork(fnd::Reachability::Status status);

    testsupport::TempSandbox m_sandbox;

private:
    std::optional<fnd::Reachability::Status> m_previousNetwork;
};

} // namespace nwtest
