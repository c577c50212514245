// Likes, dislikes and favourites on the server: kept per target and per
// requester until reset, repeats counted once, badly named targets refused.
#include "SampleServer.h"

#include "support/DevServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <gtest/gtest.h>

#include <utility>

namespace {

using testsupport::DevServer;

// One call of an action as the app's envelope carries it: the requester in
// userId (empty for a guest) and deviceId, the parameters bracketed.
QJsonObject userActionCall(const QString &api, const QString &userId, const QList<std::pair<QString, QString>> &params,
                           const QString &deviceId = QStringLiteral("dev-1"))
{
    // The envelope fields go in bare, while the action's own parameters are wrapped: target_type
    // is sent as params[target_type].
    QList<std::pair<QString, QString>> form = {{"api", api}, {"userId", userId}, {"deviceId", deviceId}};
    for (const auto &[name, value] : params)
        form.append({QStringLiteral("params[%1]").arg(name), value});
    return DevServer::shared()
        .send("POST", "/game", formBody(form), {{"Content-Type", "application/x-www-form-urlencoded"}})
        .json();
}

// Only the likes pass a device through, because for an empty userId the server tells requesters
// apart by it.
QJsonObject userActionAdd(const QString &userId, const QString &type, const QString &id, const QString &action,
                          const QString &deviceId = QStringLiteral("dev-1"))
{
    return userActionCall("useraction.add", userId, {{"target_type", type}, {"target_id", id}, {"action", action}},
                          deviceId);
}

// One helper serves both userfav.add and userfav.delete, as they take the same two parameters. The
// device is left at its default, dev-1.
QJsonObject userActionFavourite(const QString &api, const QString &userId, const QString &type, const QString &id)
{
    return userActionCall(api, userId, {{"target_type", type}, {"target_id", id}});
}

// Reads the server's own record back, so the tests can check what was stored and not just how a
// call was answered.
QJsonObject userActionsKept()
{
    return DevServer::shared().send("GET", "/api/devserver.useractions").json().value("data").toObject();
}

// "type/id/action/user" of each kept like or dislike, oldest first.
QStringList userActionsKeptActions()
{
    QStringList out;
    for (const QJsonValue &value : userActionsKept().value("actions").toArray()) {
        const QJsonObject entry = value.toObject();
        // toString() gives an empty string for a member that is missing or not a string, so such
        // an entry shows up as an empty segment, like "0//0/10001", and fails the comparison.
        out << QStringList{entry.value("target_type").toString(), entry.value("target_id").toString(),
                           entry.value("action").toString(), entry.value("user").toString()}
                   .join('/');
    }
    return out;
}

// Gives "type/id/user" for each kept favourite in the order the server lists them. There is no
// action segment, since a favourite is either there or not.
QStringList userActionsKeptFavourites()
{
    QStringList out;
    for (const QJsonValue &value : userActionsKept().value("favourites").toArray()) {
        const QJsonObject entry = value.toObject();
        out << QStringList{entry.value("target_type").toString(), entry.value("target_id").toString(),
                           entry.value("user").toString()}
                   .join('/');
    }
    return out;
}

class UserActionActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a server that did not
        // start is reported once here and not as a row of failed replies.
        ASSERT_TRUE(DevServer::shared().isRunning());
        // The server is shared by all tests in the process, so what an earlier test stored must go
        // before the exact lists below can match.
        DevServer::shared().reset();
    }
};

} // namespace

TEST_F(UserActionActionsTest, EachRequesterCountsOncePerTargetAndAction)
{
    // The braced list is evaluated in full, left to right, before the loop body first runs. Eight
    // calls are made, two of them repeats (10001's first like and dev-a's), which leaves the six
    // entries expected below in the order of their first arrival.
    for (const auto &call : {userActionAdd("10001", "0", "1001", "0"), userActionAdd("10001", "0", "1001", "0"),
                             userActionAdd("10001", "0", "1001", "1"), userActionAdd("10002", "0", "1001", "0"),
                             userActionAdd("10001", "1", "1001", "0"), userActionAdd("", "1", "1001030", "0", "dev-a"),
                             userActionAdd("", "1", "1001030", "0", "dev-a"),
                             userActionAdd("", "1", "1001030", "0", "dev-b")}) {
        EXPECT_EQ(call.value("code").toInt(), 200) << "a repeat is answered like the first";
    }
    // The same id under the other target type is another target; a guest is known by the device.
    EXPECT_EQ(userActionsKeptActions(), (QStringList{"0/1001/0/10001", "0/1001/1/10001", "0/1001/0/10002",
                                                     "1/1001/0/10001", "1/1001030/0/device:dev-a",
                                                     "1/1001030/0/device:dev-b"}));
    DevServer::shared().reset();
    EXPECT_TRUE(userActionsKeptActions().isEmpty()) << "reset forgets every like";
}

TEST_F(UserActionActionsTest, BadlyNamedLikesAreRefusedAndNotKept)
{
    // Each row spoils one field and leaves the others valid, so the message can be traced to that
    // field. An empty value counts as missing, while a value of 2 is present but unknown for both
    // the type and the action.
    const struct {
        const char *desc;
        QString type, id, action;
        QString message;
    } cases[] = {
        {"no target type", "", "1001", "0", "缺少目标类型"},
        {"no target id", "0", "", "0", "缺少目标编号"},
        {"unknown target type", "2", "1001", "0", "未知的目标类型：2"},
        {"unknown action", "0", "1001", "2", "未知的操作：2"},
    };
    for (const auto &c : cases) {
        const QJsonObject reply = userActionAdd("10001", c.type, c.id, c.action);
        EXPECT_EQ(reply.value("code").toInt(), 400) << c.desc;
        EXPECT_EQ(reply.value("message").toString(), c.message) << c.desc;
    }
    // Checked once after all the rows: a single stored entry from any of them would show here.
    EXPECT_TRUE(userActionsKeptActions().isEmpty());
}

TEST_F(UserActionActionsTest, FavouritesAreKeptPerUserUntilTakenBackOrReset)
{
    // Four adds, the second a repeat of the first, leave three favourites. The later ones vary the
    // user and then the target, so both must be part of what makes a favourite distinct.
    EXPECT_EQ(userActionFavourite("userfav.add", "10001", "0", "1001").value("code").toInt(), 200);
    EXPECT_EQ(userActionFavourite("userfav.add", "10001", "0", "1001").value("code").toInt(), 200);
    EXPECT_EQ(userActionFavourite("userfav.add", "10002", "0", "1001").value("code").toInt(), 200);
    EXPECT_EQ(userActionFavourite("userfav.add", "10001", "0", "1002").value("code").toInt(), 200);
    EXPECT_EQ(userActionsKeptFavourites(), (QStringList{"0/1001/10001", "0/1001/10002", "0/1002/10001"}))
        << "a second add keeps one favourite";

    // The second delete finds nothing left to remove and must still answer 200, so a client may
    // safely send it again.
    EXPECT_EQ(userActionFavourite("userfav.delete", "10001", "0", "1001").value("code").toInt(), 200);
    EXPECT_EQ(userActionFavourite("userfav.delete", "10001", "0", "1001").value("code").toInt(), 200)
        << "taking back what is no favourite succeeds";
    EXPECT_EQ(userActionsKeptFavourites(), (QStringList{"0/1001/10002", "0/1002/10001"}))
        << "only that user's favourite of that target went";

    // The call still carries the device dev-1, yet it is refused: unlike a like, a favourite needs
    // a user id and the device does not stand in for it.
    const QJsonObject guest = userActionFavourite("userfav.add", "", "0", "1003");
    EXPECT_EQ(guest.value("code").toInt(), 401);
    EXPECT_EQ(guest.value("message").toString(), "请先登录");
    EXPECT_EQ(userActionFavourite("userfav.add", "10001", "0", "").value("message").toString(), "缺少目标编号");
    // The two left by the deletes above are still the only ones, so neither refused add stored
    // anything.
    EXPECT_EQ(userActionsKeptFavourites().size(), 2);

    DevServer::shared().reset();
    EXPECT_TRUE(userActionsKeptFavourites().isEmpty()) << "reset forgets every favourite";
}
