#pragma once

#include "account/KXUser.h"

#include "core/KXAppEngine.h"
#include "core/QStringPrinter.h"

#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "../network/RequestOutcome.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

// A fresh sandbox, the development server reset, the network reachable and
// the sample user signed in, for the tests of the betting and currency
// actions; with readers of what the server received and holds.
class GuessServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_requests.setUp());
        ASSERT_NO_FATAL_FAILURE(signIn("sample"));
    }
    void TearDown() override
    {
        m_requests.tearDown();
        KXUser::clear();
    }


    static void signIn(const QString &name)
    {
        const QByteArray digest = QCryptographicHash::hash("kx123456", QCryptographicHash::Md5).toHex();
        const QByteArray body = server().post("/api/user.login", "name=" + name.toUtf8() + "&pwd=" + digest);
        const QJsonObject user = QJsonDocument::fromJson(body).object().value("data").toObject();
        ASSERT_FALSE(user.value("token").toString().isEmpty()) << body.toStdString();
        KXUser::setUserInfo(user.toVariantMap());
        ASSERT_TRUE(KXUser::isLogin());
    }

    // The request of the action the server got, once it came.
    static QJsonObject waitForRequest(const QString &action, int count = 1)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return server().requestsFor(action).size() >= count; }, 10000))
            << action.toStdString() << " reached the server";
        const QList<QJsonObject> sent = server().requestsFor(action);
        return sent.size() >= count ? sent.at(count - 1) : QJsonObject();
    }

public:
    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }
    static QString pathOf(const QString &url) { return QUrl(url).path(); }

    // A server action called directly, not signed in (admin and test actions).
    static QJsonObject call(const QString &action, const QJsonObject &params = {})
    {
        const QByteArray body = "params=" + QUrl::toPercentEncoding(QString::fromUtf8(
                                                QJsonDocument(params).toJson(QJsonDocument::Compact)));
        return QJsonDocument::fromJson(server().post("/api/" + action, body)).object();
    }

private:
    testsupport::RequestEnvironment m_requests;
    testsupport::TempSandbox m_sandbox;
};
