// The development server's --state file: bets, balances and kept replies
// outlast a kill and a restart; an unreadable file is moved aside.
#include "support/DevServer.h"

#include "core/QStringPrinter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::DevServer;

struct Session {
    QString userId;
    QString token;
};

// A failed login gives a session with empty texts, because absent JSON fields read as empty; the
// tests notice it by the token or the balance.
Session logIn(DevServer &server)
{
    // The login form carries the MD5 digest of the password in lower-case hex.
    const QByteArray digest = QCryptographicHash::hash("kx123456", QCryptographicHash::Md5).toHex();
    const QJsonObject user =
        QJsonDocument::fromJson(server.post("/api/user.login", "name=sample&pwd=" + digest)).object().value("data").toObject();
    return {user.value("user_id").toString(), user.value("token").toString()};
}

// Name and value are encoded apart and joined afterwards. The brackets of params[betScore] become
// %5B and %5D, and an ampersand inside a value can't split the field.
QByteArray field(const char *name, const QString &value)
{
    return QUrl::toPercentEncoding(QString::fromLatin1(name)) + '=' + QUrl::toPercentEncoding(value);
}

// A signed-in envelope of the action, as the app's form sends it.
QByteArray envelope(const Session &session, const QString &action, const QString &time,
                    const QList<std::pair<const char *, QString>> &params = {})
{
    // The time comes from the caller, because it tells envelopes apart: the same body again is a
    // replay, while a changed time makes an equal bet a new one, as times 3 and 4 do below.
    QByteArrayList fields{field("api", action), field("userId", session.userId), field("userToken", session.token),
                          field("deviceId", "state-test-device"), field("time", time), field("apiVersion", "v1")};
    for (const auto &[name, value] : params)
        fields << field(QByteArray("params[").append(name).append(']').constData(), value);
    return fields.join('&');
}

// A body that is not JSON becomes an empty object, so fields read from it are empty or 0 and the
// comparison fails without a crash.
QJsonObject post(DevServer &server, const QByteArray &body)
{
    return QJsonDocument::fromJson(server.post("/game", body)).object();
}

// A refused request has no a_coins and reads as 0, which can't pass for the 9300 or 10000 expected
// below.
qint64 balanceA(DevServer &server, const Session &session)
{
    return post(server, envelope(session, "coins.info", "1")).value("data").toObject().value("a_coins").toString().toLongLong();
}

} // namespace

TEST(BetStateTest, ABetOutlastsAKillAndItsReplayStaysFree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("devserver-state.json");
    // The bet's body and its reply are declared outside the block, because they must outlive the
    // first server to be compared with the second one's answer.
    QByteArray bet;
    QJsonObject firstReply;
    {
        DevServer server({"--state", file});
        ASSERT_TRUE(server.isRunning());
        const Session session = logIn(server);
        ASSERT_FALSE(session.token.isEmpty());
        bet = envelope(session, "bet.bet", "1797670000000",
                       {{"betInfoId", "4001"}, {"betOptionId", "40011"}, {"betScore", "700"}, {"currency_type", "a"}});
        firstReply = post(server, bet);
        ASSERT_EQ(firstReply.value("code").toInt(), 200);
        // The kill follows directly on the reply, so the bet has to be in the file by then. State
        // written only at an orderly exit would be lost here.
        server.kill();
    }
    DevServer restarted({"--state", file});
    ASSERT_TRUE(restarted.isRunning());
    const Session again = logIn(restarted);
    EXPECT_EQ(balanceA(restarted, again), 10000 - 700) << "down by the stake once";

    const QString recordId = firstReply.value("data").toObject().value("data").toObject().value("bet_record")
                                 .toObject().value("id").toString();
    ASSERT_FALSE(recordId.isEmpty());
    const QJsonObject record = post(restarted, envelope(again, "bet.betrecordnew", "2", {{"betRecordId", recordId}}));
    EXPECT_EQ(record.value("data").toObject().value("data").toObject().value("bet_record").toObject().value("id"),
              recordId)
        << "the record is still listed";

    // The body is the one from before the kill, with the first session's token, although the user
    // has logged in again since. The whole reply is compared, including the record id and the
    // balance.
    EXPECT_EQ(post(restarted, bet), firstReply) << "the old envelope gets its first reply";
    EXPECT_EQ(balanceA(restarted, again), 10000 - 700) << "and charges nothing";

    const QJsonObject newBet = post(restarted, envelope(again, "bet.bet", "3", {{"betInfoId", "4001"},
                                                                                  {"betOptionId", "40012"},
                                                                                  {"betScore", "50"},
                                                                                  {"currency_type", "a"}}));
    EXPECT_EQ(newBet.value("code").toInt(), 200);
    const QJsonObject second = post(restarted, envelope(again, "bet.bet", "4", {{"betInfoId", "4001"},
                                                                                  {"betOptionId", "40012"},
                                                                                  {"betScore", "50"},
                                                                                  {"currency_type", "a"}}));
    EXPECT_NE(second.value("data").toObject().value("data").toObject().value("bet_record").toObject().value("id"),
              newBet.value("data").toObject().value("data").toObject().value("bet_record").toObject().value("id"))
        << "record ids go on after the restart";

    restarted.reset();
    // The reset is followed by a new login, so the balance is not read with a session from before
    // it.
    const Session fresh = logIn(restarted);
    EXPECT_EQ(balanceA(restarted, fresh), 10000) << "reset empties the kept state";
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The file itself is read, because a reset of the memory alone would let the next start bring
    // the bets back.
    const QJsonObject values = QJsonDocument::fromJson(kept.readAll()).object().value("values").toObject();
    EXPECT_FALSE(values.contains("guess.records"));
}

TEST(BetStateTest, AnUnreadableFileIsMovedAsideAndTheServerStartsEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("state.json");
    {
        // The block closes the file, and so flushes it, before the server starts and reads it.
        QFile broken(file);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        // The text breaks off after a key, as a write cut short would leave it, so it can't be
        // parsed.
        broken.write("{\"values\": {\"guess.balances\": ");
    }
    DevServer server({"--state", file});
    ASSERT_TRUE(server.isRunning());
    EXPECT_TRUE(QFile::exists(file + ".bad"));
    QFile aside(file + ".bad");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{\"values\": {\"guess.balances\": ")) << "kept as it was";
    const Session session = logIn(server);
    // The opening balance shows that nothing was taken over from the broken text.
    EXPECT_EQ(balanceA(server, session), 10000);
}
