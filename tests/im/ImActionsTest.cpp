/*
 * Sends the development server's chat actions and the account server's calls over HTTP and checks
 * the JSON that comes back, in one test also by logging a chat client in with the signature it was
 * given. Chat actions travel as percent-encoded forms, account calls as JSON bodies. The signed-in
 * calls read the user's id and token from KXUser::me() at the moment of the call, so a test runs
 * logInSample() before its first one. The test that edits the friend and black lists works in
 * steps that build on each other, then resets the server and signs in again.
 */
#include "ImServerFixture.h"

#include "im/ErrorCode.h"
#include "im/Manager.h"
#include "support/Prosody.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Names are encoded as well as values, so "params[user_id]" travels as "params%5Buser_id%5D". The
// separator depends on whether anything has been written yet: the pairs api=im.getimsig and
// userId=10001 become "api=im.getimsig&userId=10001", and an empty list gives an empty body.
QByteArray imActionForm(const QList<std::pair<QString, QString>> &fields)
{
    QByteArray form;
    for (const auto &[name, value] : fields)
        form += (form.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    return form;
}

class ImActionsTest : public imtest::ImServerFixture {
protected:
    // The list is taken by value, so putting "api" in front changes only this call's copy. Callers
    // get the reply's JSON alone and therefore judge the "code" inside it, not the HTTP status.
    static QJsonObject action(const testsupport::DevServer &devServer, const QString &name,
                              QList<std::pair<QString, QString>> fields)
    {
        fields.prepend({"api", name});
        return devServer.send("POST", "/game", imActionForm(fields),
                              {{"Content-Type", "application/x-www-form-urlencoded"}}).json();
    }
    // The credentials go behind the caller's own fields, and action() then puts "api" before them
    // all. They are read anew on each call, so a token changed between two calls is used by the
    // second.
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
    // 32 lowercase hex digits are 16 bytes; the anchors refuse anything before or after them.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(sig).hasMatch()) << qPrintable(sig);
    // A second request must give the same signature. A key made anew for each request would change
    // it.
    EXPECT_EQ(signedIn(server(), "im.getimsig").value("data").toObject().value("sig").toString(), sig)
        << "one key, made once";

    // The chat client logs in with what the server handed out, and with nothing else.
    im::Manager client;
    client.initSdk(1400000001);
    // -1 means that neither callback has run, so the wait ends on success and on failure alike.
    // Success stores 0 and failure the client's own code, which lets one helper serve both logins
    // below.
    const auto loginCode = [&](const QString &password) {
        int code = -1;
        client.login({"kx", data.value("im_id").toString(), password, "", 1400000001}, [&] { code = 0; },
                     [&](int c, const QString &) { code = c; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return code != -1; }, 20000));
        return code;
    };
    // The wrong password differs from the right one in its last digit only: a signature ending in
    // 0 gets a 1 there, any other gets a 0. It keeps the proper length and alphabet, so the
    // refusal must come from comparing the value. The right one follows on the same client, which
    // a refused login must not have spoiled.
    EXPECT_EQ(loginCode(sig.left(31) + (sig.endsWith('0') ? "1" : "0")), im::AuthFailed);
    EXPECT_EQ(loginCode(sig), im::Ok);

    QFile key(testsupport::Prosody::shared().folder() + "/im.key");
    ASSERT_TRUE(key.exists());
    // Of the three read bits only the user's may be set, so a key file that its group or others
    // can read fails here. Write and execute bits are masked out and not judged.
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ReadUser),
              QFileDevice::ReadUser);
}

TEST_F(ImActionsTest, RegisteringAnotherUserAnswersTheFriendEnvelopeAndMakesTheAccount)
{
    logInSample();
    // The id sent is the signed-in user's own, which makes the expected im_id and nickname known
    // without a second account.
    const QJsonObject reply = signedIn(server(), "im.imregister", {{"params[user_id]", KXUser::me()->user_id}});
    ASSERT_EQ(reply.value("code").toInt(), 200) << qPrintable(QJsonDocument(reply).toJson());
    const QJsonArray list = reply.value("data").toArray();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).toObject().value("im_id").toString(), KXUser::me()->user_id);
    EXPECT_EQ(list.at(0).toObject().value("nickname").toString(), KXUser::me()->nickname);

    const QJsonObject unknown = signedIn(server(), "im.imregister", {{"params[user_id]", "99999999"}});
    EXPECT_NE(unknown.value("code").toInt(), 200);
    // "data" may be null or left out. A missing key reads as undefined in Qt's JSON classes, so
    // both forms have to be accepted.
    EXPECT_TRUE(unknown.value("data").isNull() || unknown.value("data").isUndefined());
}

TEST_F(ImActionsTest, WithoutAChatServerBothActionsSayImIsUnavailable)
{
    logInSample();
    testsupport::DevServer plain; // a second server, started without --prosody
    ASSERT_TRUE(plain.isRunning());
    for (const QString name : {"im.getimsig", "im.imregister"}) {
        // The credentials come from the login on the first server, yet the answer must still name
        // the lacking chat server. Both actions get the same fields, though the signature call
        // above does without params[user_id].
        const QJsonObject reply = signedIn(plain, name, {{"params[user_id]", KXUser::me()->user_id}});
        EXPECT_EQ(reply.value("message").toString(), "IM unavailable") << qPrintable(name);
    }
}

namespace {

// Keeps the server's order, so comparing with a list checks order as well as content. A reply
// whose "data" is missing or no array gives an empty list.
QStringList idsOf(const QJsonObject &reply)
{
    QStringList ids;
    for (const QJsonValue &record : reply.value("data").toArray())
        ids << record.toObject().value("id").toString();
    return ids;
}

QJsonObject accountServer(const QString &address, const QJsonObject &body)
{
    return testsupport::DevServer::shared()
        .send("POST", address, QJsonDocument(body).toJson(), {{"Content-Type", "application/json"}})
        .json();
}

// The account server is sent passwords in this form, as 32 lowercase hex digits, not as plain
// text.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

// The lists change step by step. Friends start as 10002, 10003 and the black list as 10004.
// Blocking 10002 leaves friends 10003 and black list 10004, 10002, the new entry last. Unblocking
// 10004 leaves the black list at 10002 and the friends as they were.
TEST_F(ImActionsTest, TheListsAreTheMutualFollowsLessTheBlackListAndChangesLastUntilReset)
{
    logInSample();
    const QJsonObject friends = signedIn(server(), "im.getfriendslist", {{"params[version]", "0"}});
    ASSERT_EQ(friends.value("code").toInt(), 200) << qPrintable(QJsonDocument(friends).toJson());
    EXPECT_EQ(idsOf(friends), QStringList({"10002", "10003"})) << "10004 follows 10001 but is black-listed";
    const QJsonObject first = friends.value("data").toArray().at(0).toObject();
    EXPECT_EQ(first.value("im_id").toString(), "10002");
    EXPECT_FALSE(first.value("nickname").toString().isEmpty());
    // These three must arrive as JSON strings; a bare number would fail isString().
    for (const char *key : {"version", "is_update", "list_size"})
        EXPECT_TRUE(friends.value(key).isString()) << key;
    EXPECT_EQ(idsOf(signedIn(server(), "im.getblacklist", {{"params[version]", "0"}})), QStringList({"10004"}));

    // Taken before the first change, so that the later comparison shows the version moving with
    // the list.
    const QString version = friends.value("version").toString();
    EXPECT_EQ(signedIn(server(), "im.snsaddblacklist", {{"params[to_user]", "10002"}, {"params[reason]", ""}})
                  .value("code").toInt(), 200);
    EXPECT_EQ(idsOf(signedIn(server(), "im.getfriendslist")), QStringList({"10003"}));
    EXPECT_EQ(idsOf(signedIn(server(), "im.getblacklist")), QStringList({"10004", "10002"}));
    EXPECT_NE(signedIn(server(), "im.getfriendslist").value("version").toString(), version);

    EXPECT_EQ(signedIn(server(), "im.snsdeleteblacklist", {{"params[to_user]", "10004"}}).value("code").toInt(), 200);
    EXPECT_EQ(idsOf(signedIn(server(), "im.getblacklist")), QStringList({"10002"}));
    EXPECT_EQ(idsOf(signedIn(server(), "im.getfriendslist")), QStringList({"10003"}))
        << "10004 is off the black list, but 10001 does not follow it";

    for (const QString name : {"im.snsaddblacklist", "im.snsdeleteblacklist"}) {
        const QJsonObject unknown = signedIn(server(), name, {{"params[to_user]", "99999999"}});
        EXPECT_NE(unknown.value("code").toInt(), 200) << qPrintable(name);
        EXPECT_FALSE(unknown.value("message").toString().isEmpty()) << qPrintable(name);
    }
    // Calls action() directly, which leaves out userId and userToken.
    EXPECT_NE(action(server(), "im.getfriendslist", {}).value("code").toInt(), 200) << "nobody signed in";

    server().reset();
    logInSample();
    EXPECT_EQ(idsOf(signedIn(server(), "im.getfriendslist")), QStringList({"10002", "10003"}));
    EXPECT_EQ(idsOf(signedIn(server(), "im.getblacklist")), QStringList({"10004"}));
}

TEST_F(ImActionsTest, TheAccountServerLogsInWithTheSignatureOfTheChatIdentityAndRegistersNames)
{
    // Here and below the default of -1 keeps a reply without "ret_code" from reading as 0, which
    // is the success code.
    const QJsonObject login = accountServer("/index.php/Home/User/login",
                                            {{"user", "sample"}, {"password", md5("kx123456")}});
    ASSERT_EQ(login.value("ret_code").toInt(-1), 0) << qPrintable(QJsonDocument(login).toJson());
    const QJsonObject data = login.value("ret_data").toObject();
    EXPECT_EQ(data.value("Identifier").toString(), "10001");
    // Signing in through the game address comes after the account login. Both ways must lead to
    // the same signature for the same chat identity.
    logInSample();
    EXPECT_EQ(data.value("UserSig").toString(),
              signedIn(server(), "im.getimsig").value("data").toObject().value("sig").toString());

    // Each refusal has its own code: a wrong password gives 2, a missing one 1, and the name
    // "1abc" at registration 4. None of them may carry "ret_data", so a client cannot take a
    // refusal for a login.
    const struct {
        const char *address;
        QJsonObject body;
        int code;
    } refusals[] = {
        {"/index.php/Home/User/login", {{"user", "sample"}, {"password", md5("wrong")}}, 2},
        {"/index.php/Home/User/login", {{"user", "sample"}}, 1},
        {"/index.php/Home/User/register", {{"user", "1abc"}, {"password", md5("x")}}, 4},
    };
    for (const auto &refusal : refusals) {
        const QJsonObject reply = accountServer(refusal.address, refusal.body);
        EXPECT_EQ(reply.value("ret_code").toInt(-1), refusal.code) << refusal.address;
        EXPECT_FALSE(reply.value("ret_msg").toString().isEmpty());
        EXPECT_FALSE(reply.contains("ret_data"));
    }

    // The same registration is sent twice: the first makes the account and answers 0, the second
    // answers 5. The login after them shows that a registered name is its own Identifier, unlike
    // "sample", whose Identifier is 10001.
    const QJsonObject made = accountServer("/index.php/Home/User/register", {{"user", "chatter"}, {"password", md5("pw")}});
    EXPECT_EQ(made.value("ret_code").toInt(-1), 0);
    EXPECT_EQ(accountServer("/index.php/Home/User/register", {{"user", "chatter"}, {"password", md5("pw")}})
                  .value("ret_code").toInt(-1), 5) << "taken";
    const QJsonObject chatter = accountServer("/index.php/Home/User/login", {{"user", "chatter"}, {"password", md5("pw")}});
    EXPECT_EQ(chatter.value("ret_data").toObject().value("Identifier").toString(), "chatter");
}
