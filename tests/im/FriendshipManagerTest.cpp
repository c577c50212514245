/*
 * Runs the friend and black list requests against the test's application server and compares what
 * they leave in three places: the shared store, the local friend table and the notifications
 * posted. Requests are answered asynchronously, so a test opens its NotificationLog before it
 * starts one, waits for the notice and only then looks at the lists. Reachability decides whether
 * a friend list request goes to the server or may be met from the table. Tests prepare the
 * starting state by scripting replies, inserting rows or dropping the store or the manager.
 */
#include "ChatLoginFixture.h"

#include "im/IMNotifications.h"
#include "im/MyFriendModelData.h"

#include "core/KXDBManager.h"
#include "foundation/Reachability.h"
#include "foundation/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using imtest::NotificationLog;

class FriendshipManagerTest : public imtest::ChatLoginFixture {
protected:
    void SetUp() override
    {
        ChatLoginFixture::SetUp();
        logInSample();
    }
    void TearDown() override
    {
        // The forced status sits in a shared object and outlasts the test; without this line a
        // test that went offline would leave the following ones offline.
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        ChatLoginFixture::TearDown();
    }

    static FriendshipManager &friendship() { return FriendshipManager::sharedInstance(); }
    static void goOffline() { fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable); }

    static std::shared_ptr<MyFriendModelData> person(const QString &id, const QString &nickname)
    {
        auto record = MyFriendModelData::create();
        record->id = id;
        record->im_id = id;
        record->nickname = nickname;
        return record;
    }
    // Reads through a new KXDBManager and keys the rows by id, so that the comparison does not
    // depend on row order.
    static QMap<QString, QString> tableRows()
    {
        QMap<QString, QString> rows;
        for (const auto &row : KXDBManager().friendListByUserId("10001"))
            rows.insert(row->id, row->nickname);
        return rows;
    }
    // Sorted, so that comparisons do not depend on the key order of the store's container.
    static QStringList friendIds()
    {
        QStringList ids = store().friendList().keys();
        ids.sort();
        return ids;
    }
    // Each nickname is "server-" plus the id, which lets a test tell a record taken from the reply
    // from a row inserted earlier as "stored-B".
    static void replyWithFriends(const QString &action, const QStringList &ids, const QString &version = "5")
    {
        QJsonArray data;
        for (const QString &id : ids)
            data.append(QJsonObject{{"id", id}, {"im_id", id}, {"nickname", "server-" + id}});
        server().setReply(action, 200,
                          QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}, {"version", version}})
                              .toJson());
    }
    // Until the notification came (count of them), the list's response time set.
    static bool waitFor(const NotificationLog &log, const QString &name, qsizetype count = 1)
    {
        return QTest::qWaitFor([&] { return log.count(name) >= count; }, 20000);
    }
    // Looks at the latest notice only, so with several names logged the key has to belong to the
    // one posted last. No notice or no such key gives an empty string.
    static QString lastFlag(const NotificationLog &log, const QString &key)
    {
        return log.posted.isEmpty() ? QString() : log.posted.last().userInfo.value(key).toString();
    }
};

} // namespace

TEST_F(FriendshipManagerTest, AReplyBringsTheStoreAndTheLocalTableInLineLeavingRowsOfRemainingFriends)
{
    // The table starts with B and D and the reply names A, B and C, which covers the three cases:
    // B on both sides, D only stored, A and C only in the reply.
    ASSERT_TRUE(KXDBManager().insertFriendList(*person("B", "stored-B"), "10001"));
    ASSERT_TRUE(KXDBManager().insertFriendList(*person("D", "stored-D"), "10001"));
    replyWithFriends("im.getfriendslist", {"A", "B", "C"});
    NotificationLog log({imnotify::ReqFriendListResp});
    friendship().requestFriendList();
    ASSERT_TRUE(waitFor(log, imnotify::ReqFriendListResp));
    EXPECT_EQ(lastFlag(log, imnotify::RequestFriendListKey), "1");
    EXPECT_EQ(friendIds(), QStringList({"A", "B", "C"}));
    // The store takes the reply's record of B while the table keeps its old row, so the two can
    // hold different nicknames for one friend after a load.
    EXPECT_EQ(store().getFriendInfo("B")->nickname, "server-B");
    EXPECT_EQ(tableRows(), (QMap<QString, QString>{{"A", "server-A"}, {"B", "stored-B"}, {"C", "server-C"}}))
        << "D deleted, A and C inserted, B's row untouched";
    EXPECT_GT(store().lastFriendListResp(), 0);
}

TEST_F(FriendshipManagerTest, OfflineTheStoredFriendsStandInOnlyAfterALoadHasEnded)
{
    // Before any load: the request is still asked for (the network layer
    // refuses it offline); its failure says whether a table exists.
    goOffline();
    {
        NotificationLog log({imnotify::ReqFriendListResp});
        friendship().requestFriendList();
        ASSERT_TRUE(waitFor(log, imnotify::ReqFriendListResp));
        EXPECT_EQ(lastFlag(log, imnotify::RequestFriendListKey), "0") << "no friend table yet";
        EXPECT_TRUE(store().friendList().isEmpty());
    }
    ASSERT_TRUE(KXDBManager().insertFriendList(*person("S", "stored-S"), "10001"));
    // Dropping the store makes the next request count as one before any load again, while the row
    // just inserted stays in the table.
    GlobalData::removeInstance();
    {
        NotificationLog log({imnotify::ReqFriendListResp});
        friendship().requestFriendList();
        ASSERT_TRUE(waitFor(log, imnotify::ReqFriendListResp));
        EXPECT_EQ(lastFlag(log, imnotify::RequestFriendListKey), "1") << "a friend table exists";
        EXPECT_TRUE(store().friendList().isEmpty()) << "a failure leaves the store's friends";
    }
    // After that load ended: nothing is sent, the table stands in.
    {
        NotificationLog log({imnotify::ReqFriendListResp});
        friendship().requestFriendList();
        // Checked without running the event loop in between, so the notice must have been posted
        // inside the call itself.
        EXPECT_EQ(log.count(imnotify::ReqFriendListResp), 1) << "at once, from the table: no request";
        EXPECT_EQ(lastFlag(log, imnotify::RequestFriendListKey), "1");
        EXPECT_EQ(friendIds(), QStringList({"S"}));
        // The store still holds S when its only row goes, so the empty list below shows that the
        // table replaces the store's friends and is not merged into them.
        ASSERT_TRUE(KXDBManager().deleteFriendList(*person("S", ""), "10001"));
        friendship().requestFriendList();
        EXPECT_EQ(log.count(imnotify::ReqFriendListResp), 2);
        EXPECT_EQ(lastFlag(log, imnotify::RequestFriendListKey), "1") << "even for an empty table";
        EXPECT_TRUE(store().friendList().isEmpty());
    }
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    NotificationLog online({imnotify::ReqFriendListResp});
    friendship().requestFriendList();
    // The event loop has not run since the call. The table would have produced a notice by now, as
    // it did offline; a count of 0 means the notice waits for the server's reply.
    EXPECT_EQ(online.count(imnotify::ReqFriendListResp), 0) << "online, the server is asked";
    ASSERT_TRUE(waitFor(online, imnotify::ReqFriendListResp));
    // The requests made offline never reached the server, so its log holds this one alone.
    EXPECT_EQ(sent("im.getfriendslist"), 1);
    EXPECT_EQ(friendIds(), QStringList({"10002", "10003"}));
}

TEST_F(FriendshipManagerTest, ANonListReplyKeepsTheListsButStillSaysAvailable)
{
    // Filled by hand, so that a list emptied or replaced by the reply would show.
    store().setFriends({person("K", "kept")});
    store().setBlacks({person("L", "kept")});
    // The code is 200 but `data` is an object: the request succeeds without bringing a list.
    for (const QString action : {"im.getfriendslist", "im.getblacklist"})
        server().setReply(action, 200, R"({"code":200,"message":"","data":{"not":"a list"}})");
    NotificationLog log({imnotify::ReqFriendListResp, imnotify::ReqBlackListResp});
    friendship().requestFriendList();
    friendship().requestBlackList();
    ASSERT_TRUE(waitFor(log, imnotify::ReqFriendListResp));
    ASSERT_TRUE(waitFor(log, imnotify::ReqBlackListResp));
    // The two replies may arrive in either order, so the key to check is chosen by the notice's
    // name and not by its position.
    for (const auto &n : log.posted) {
        const QString key = n.name == imnotify::ReqFriendListResp ? imnotify::RequestFriendListKey
                                                                  : imnotify::RequestBlackListKey;
        EXPECT_EQ(n.userInfo.value(key).toString(), "1") << qPrintable(n.name);
    }
    EXPECT_EQ(friendIds(), QStringList({"K"}));
    EXPECT_TRUE(store().getBlackInfo("L"));
}

TEST_F(FriendshipManagerTest, AFreshInstallationSendsVersionZeroEveryTime)
{
    for (int load = 0; load < 2; ++load) {
        NotificationLog log({imnotify::ReqFriendListResp, imnotify::ReqBlackListResp});
        friendship().requestFriendList();
        friendship().requestBlackList();
        ASSERT_TRUE(waitFor(log, imnotify::ReqFriendListResp));
        ASSERT_TRUE(waitFor(log, imnotify::ReqBlackListResp));
        FriendshipManager::resetSharedInstance(); // a later launch reads the saved defaults
    }
    // Two rounds of two actions give four versions. The second round comes after an answered load
    // and with a new manager, and it still sends "0".
    QStringList versions;
    for (const QString action : {"im.getfriendslist", "im.getblacklist"}) {
        for (const QJsonObject &request : server().requestsFor(action))
            versions << request.value("params").toObject().value("version").toString();
    }
    EXPECT_EQ(versions, QStringList({"0", "0", "0", "0"}));
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("friendListVersion"), "0");
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("blackListVersion"), "0");
}

TEST_F(FriendshipManagerTest, ABlackListAdditionAfterALoadChangesTheStoreWithoutAskingAgain)
{
    // Both lists have to be answered before the addition, because that is the state in which the
    // change is made in the store instead of by a reload.
    NotificationLog loaded({imnotify::ReqFriendListResp, imnotify::ReqBlackListResp});
    friendship().requestFriendList();
    friendship().requestBlackList();
    ASSERT_TRUE(waitFor(loaded, imnotify::ReqFriendListResp));
    ASSERT_TRUE(waitFor(loaded, imnotify::ReqBlackListResp));
    ASSERT_TRUE(store().getFriendInfo("10002"));
    // Clears the first load's requests, so that the list of actions at the end shows what the
    // addition itself sent. The sample user is signed in again after it.
    server().reset();
    logInSample();

    NotificationLog log({imnotify::ReqFriendListResp, imnotify::ReqBlackListResp});
    const auto outcome = run([](auto s, auto f) {
        FriendshipManager::sharedInstance().addBlackWithUserId("10002", person("10002", "two"), s, f);
        return 0;
    });
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_FALSE(store().getFriendInfo("10002"));
    ASSERT_TRUE(store().getBlackInfo("10002"));
    EXPECT_EQ(store().getBlackInfo("10002")->nickname, "two");
    // The user leaves the friends and joins the black list, yet there is one notice, the black
    // list's, and it names the user who was added.
    ASSERT_EQ(log.posted.size(), 1);
    EXPECT_EQ(log.posted.first().userInfo,
              (QVariantMap{{imnotify::RequestBlackListKey, "1"}, {imnotify::BlackUserIdKey, "10002"}}));
    // A reload would be sent with a delay, so the event loop runs on for a moment before the
    // requests are read; otherwise a late one would go unnoticed. The filter leaves requests of
    // other kinds out of the comparison.
    QTest::qWait(100);
    QStringList actions;
    for (const QJsonValue &request : server().requests())
        actions << request.toObject().value("action").toString();
    EXPECT_EQ(actions.filter("im."), QStringList({"im.snsaddblacklist"}));
}

TEST_F(FriendshipManagerTest, ABlackListAdditionBeforeAnyLoadReloadsBothLists)
{
    NotificationLog log({imnotify::ReqFriendListResp, imnotify::ReqBlackListResp});
    // No list has been loaded in this test, so the store has nothing complete to edit; the
    // successful addition is followed by a request for each list.
    const auto outcome = run([](auto s, auto f) {
        FriendshipManager::sharedInstance().addBlackWithUserId("10003", person("10003", "three"), s, f);
        return 0;
    });
    EXPECT_EQ(outcome.successes, 1);
    ASSERT_TRUE(waitFor(log, imnotify::ReqFriendListResp));
    ASSERT_TRUE(waitFor(log, imnotify::ReqBlackListResp));
    EXPECT_EQ(sent("im.getfriendslist"), 1);
    EXPECT_EQ(sent("im.getblacklist"), 1);
    EXPECT_EQ(friendIds(), QStringList({"10002"})) << "the server's lists after the addition";
    EXPECT_TRUE(store().getBlackInfo("10003"));
    // The test never adds 10004, so finding it shows that the black list came from the server's
    // reply and not just from the record passed in above.
    EXPECT_TRUE(store().getBlackInfo("10004"));

    // A removal after that load only edits the black list.
    NotificationLog removal({imnotify::ReqBlackListResp});
    EXPECT_EQ(run([](auto s, auto f) {
                  FriendshipManager::sharedInstance().deleteBlackListWithUserId("10004", s, f);
                  return 0;
              }).successes, 1);
    EXPECT_FALSE(store().getBlackInfo("10004"));
    EXPECT_EQ(removal.posted.size(), 1);
    // Still the single request of the reload above: the removal was made in the store alone.
    EXPECT_EQ(sent("im.getblacklist"), 1);

    // No record is passed and the server refuses the id: the failure callback runs and the store
    // gets no entry.
    const auto refused = run([](auto s, auto f) {
        FriendshipManager::sharedInstance().addBlackWithUserId("99999999", nullptr, s, f);
        return 0;
    });
    EXPECT_EQ(refused.failures, 1) << "an unknown user is the server's business error";
    EXPECT_FALSE(store().getBlackInfo("99999999"));
}
