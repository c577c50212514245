#pragma once

#include "account/KXUser.h"

#include "core/QStringPrinter.h"

#include "support/DevServer.h"
#include "support/Prosody.h"
#include "support/TempSandbox.h"
#include "../network/RequestOutcome.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

// A fresh sandbox, the development server reset and the network reachable,
// and a sample user signed in as the server knows it (its token included).
class UserCenterServerFixture : public ::testing::Test {
protected:
    // The suite's development server answers the chat actions too (the
    // settings' logout test signs into chat): the chat server comes first.
    static void SetUpTestSuite() { ASSERT_TRUE(testsupport::Prosody::shared().isRunning()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_requests.setUp());
        ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("sample")));
    }
    void TearDown() override
    {
        m_requests.tearDown();
        KXUser::clear();
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    // Logs the account in on the server and makes it the current user.
    static void signIn(const QString &name)
    {
        const QByteArray digest = QCryptographicHash::hash("kx123456", QCryptographicHash::Md5).toHex();
        const QByteArray body = server().post("/api/user.login", "name=" + name.toUtf8() + "&pwd=" + digest);
        const QJsonObject user = QJsonDocument::fromJson(body).object().value("data").toObject();
        ASSERT_FALSE(user.value("token").toString().isEmpty()) << body.toStdString();
        KXUser::setUserInfo(user.toVariantMap());
        ASSERT_TRUE(KXUser::isLogin());
    }

    // The one request the server received for the action since the last reset.
    static QJsonObject onlyRequestFor(const QString &action)
    {
        const QList<QJsonObject> sent = server().requestsFor(action);
        EXPECT_EQ(sent.size(), 1) << action.toStdString();
        return sent.isEmpty() ? QJsonObject() : sent.last();
    }

    static QString compact(const QJsonValue &value)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    }

private:
    testsupport::RequestEnvironment m_requests;
    testsupport::TempSandbox m_sandbox;
};
