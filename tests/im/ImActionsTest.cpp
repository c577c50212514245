#include "ImServerFixture.h"

#include "im/ErrorCode.h"
#include "im/Manager.h"
#include "support/Prosody.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace {

QByteArray imActionForm(const QList<std::pair<QString, QString>> &fields)
{
    QByteArray form;
    for (const auto &[name, value] : fields)
        form += (form.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    return form;
}

class ImActionsTest : public imtest::ImServerFixture {
protected:
    static QJsonObject action(const testsupport::DevServer &devServer, const QString &name,
                              QList<std::pair<QString, QString>> fields)
    {
        fields.prepend({"api", name});
        return devServer.send("POST", "/game", imActionForm(fields),
                              {{"Content-Type", "application/x-www-form-urlencoded"}}).json();
    }
    static QJsonObject signedIn(const testsupport::DevServer &devServer, const QString &name,
                                QList<std::pair<QString, QString>> fields = {})
    {
        fields += {{"userId", KXUser::me()->user_id}, {"userToken", KXUser::me()->token}};
        return action(devServer, name, fields);
    }
};

} // namespace

TEST_F(ImActionsTest, TheSignatureIsAnHmacThatTheChatServerTakesAsPassword)
{
    logInSample();
    const QJsonObject first = signedIn(server(), "im.getimsig");
    const QJsonObject data = first.value("data").toObject();
    ASSERT_EQ(first.value("code").toInt(), 200) << qPrintable(QJsonDocument(first).toJson());
    EXPECT_EQ(data.value("im_id").toString(), KXUser::me()->user_id);
    const QString sig = data.value("sig").toString();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(sig).hasMatch()) << qPrintable(sig);
    EXPECT_EQ(signedIn(server(), "im.getimsig").value("data").toObject().value("sig").toString(), sig)
        << "one key, made once";

    // The chat client logs in with what the server handed out, and with nothing else.
    im::Manager client;
    client.initSdk(1400000001);
    const auto loginCode = [&](const QString &password) {
        int code = -1;
        client.login({"kx", data.value("im_id").toString(), password, "", 1400000001}, [&] { code = 0; },
                     [&](int c, const QString &) { code = c; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return code != -1; }, 20000));
        return code;
    };
    EXPECT_EQ(loginCode(sig.left(31) + (sig.endsWith('0') ? "1" : "0")), im::AuthFailed);
    EXPECT_EQ(loginCode(sig), im::Ok);

    QFile key(testsupport::Prosody::shared().folder() + "/im.key");
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ReadUser),
              QFileDevice::ReadUser);
}

TEST_F(ImActionsTest, RegisteringAnotherUserAnswersTheFriendEnvelopeAndMakesTheAccount)
{
    logInSample();
    const QJsonObject reply = signedIn(server(), "im.imregister", {{"params[user_id]", KXUser::me()->user_id}});
    ASSERT_EQ(reply.value("code").toInt(), 200) << qPrintable(QJsonDocument(reply).toJson());
    const QJsonArray list = reply.value("data").toArray();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).toObject().value("im_id").toString(), KXUser::me()->user_id);
    EXPECT_EQ(list.at(0).toObject().value("nickname").toString(), KXUser::me()->nickname);

    const QJsonObject unknown = signedIn(server(), "im.imregister", {{"params[user_id]", "99999999"}});
    EXPECT_NE(unknown.value("code").toInt(), 200);
    EXPECT_TRUE(unknown.value("data").isNull() || unknown.value("data").isUndefined());
}

TEST_F(ImActionsTest, WithoutAChatServerBothActionsSayImIsUnavailable)
{
    logInSample();
    testsupport::DevServer plain; // a second server, started without --prosody
    ASSERT_TRUE(plain.isRunning());
    for (const QString name : {"im.getimsig", "im.imregister"}) {
        const QJsonObject reply = signedIn(plain, name, {{"params[user_id]", KXUser::me()->user_id}});
        EXPECT_EQ(reply.value("message").toString(), "IM unavailable") << qPrintable(name);
    }
}
