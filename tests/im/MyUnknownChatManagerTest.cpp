// The tracker of chats with strangers and unlisted groups, over the chat
// store and the group list of the test's chat server.
#include "../core/LogCapture.h"
#include "CommOperationFixture.h"

#include "im/IMNotifications.h"
#include "im/MyFriendModelData.h"
#include "im/MyGroupInfoModel.h"
#include "im/MyUnknownChatManager.h"

namespace {

using imtest::NotificationLog;

// The tracker is one shared instance that outlives a single test, so entries of an earlier test
// may still be there. Tests therefore take fresh ids and compare sizes with a starting value.
class MyUnknownChatManagerTest : public imtest::CommOperationFixture {
protected:
    static MyUnknownChatManager &tracker() { return MyUnknownChatManager::sharedInstance(); }
    // Puts the friend record straight into the store's list under its id, so no server takes part.
    // The tracker is not told: an entry it already holds stays until its next update pass.
    static void befriend(const QString &id)
    {
        auto record = std::make_shared<MyFriendModelData>();
        record->id = id;
        store().friendList().insert(id, record);
    }
};

} // namespace

TEST_F(MyUnknownChatManagerTest, AStrangerIsTrackedOnceAndLeavesWhenBefriendedButNotAtTheLogout)
{
    const QString stranger = newUser("stranger"), turned = newUser("turned"), pal = newUser("pal");
    befriend(pal);
    EXPECT_FALSE(tracker().checkUnknownC2CChat(pal));
    EXPECT_FALSE(tracker().c2cList().contains(pal));
    const qsizetype tracked = tracker().c2cList().size();
    // Three rounds of two ids make six calls, yet the size may grow by two only: a repeated check
    // still answers true but adds no second entry.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(tracker().checkUnknownC2CChat(stranger));
        EXPECT_TRUE(tracker().checkUnknownC2CChat(turned));
    }
    EXPECT_EQ(tracker().c2cList().size(), tracked + 2) << "each once";
    const auto entry = tracker().c2cList().value(stranger);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->chatType, 1);
    // A first check enters the chat as unsure. Only the update pass below, which compares the
    // entries with the friend list, turns the stranger's flag to true.
    EXPECT_FALSE(entry->isSureUnknown);

    befriend(turned);
    tracker().updateAllC2CUnkownChat();
    EXPECT_FALSE(tracker().c2cList().contains(turned)) << "a friend now";
    EXPECT_TRUE(tracker().c2cList().value(stranger)->isSureUnknown);
    EXPECT_FALSE(tracker().checkUnknownC2CChat(turned));

    GlobalData::removeInstance();
    EXPECT_TRUE(tracker().c2cList().contains(stranger)) << "kept past the chat logout";
    EXPECT_TRUE(tracker().c2cList().value(stranger)->isSureUnknown);
}

TEST_F(MyUnknownChatManagerTest, AnUnlistedGroupLoadsTheListUntilAnAnswerListsOrConfirmsIt)
{
    ASSERT_EQ(logInFresh(newUser("tracker")), 0);
    QString mine;
    MyCommOperation::shareInstance().createPublicGroup({}, "Tracked", [&](const QString &id) { mine = id; }, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mine.isEmpty(); }, 20000));
    // The fresh name serves as the id of a group that no list answer will contain.
    const QString missing = newUser("nogroup");

    // Both recorders must exist before the checks, because the counts below cover what the checks
    // themselves cause.
    LogCapture log;
    NotificationLog lists({imnotify::RecentListChange});
    EXPECT_TRUE(tracker().checkUnknownGroupChat(mine));
    EXPECT_TRUE(tracker().checkUnknownGroupChat(missing));
    // Both unlisted groups ask for the list. The first request goes out and the second is turned
    // down by the frequency limit, which leaves exactly one such line in the log.
    EXPECT_EQ(log.texts(fnd::log::Level::Error).count("ReqGroupList Frequence Limit"), 1) << "one list request";
    ASSERT_TRUE(QTest::qWaitFor([&] { return lists.count(imnotify::RecentListChange) == 1; }, 20000));
    EXPECT_FALSE(tracker().groupList().contains(mine)) << "listed by the answer";
    EXPECT_FALSE(tracker().checkUnknownGroupChat(mine));
    ASSERT_TRUE(tracker().groupList().contains(missing));
    EXPECT_EQ(tracker().groupList().value(missing)->chatType, 2);
    EXPECT_TRUE(tracker().groupList().value(missing)->isSureUnknown) << "still missing from a fresh list";

    EXPECT_TRUE(tracker().checkUnknownGroupChat(missing));
    EXPECT_EQ(store().curGroupListReqTime(), 0) << "a confirmed group asks for nothing";
    EXPECT_TRUE(log.all().contains(QStringLiteral("chat group is sure.| group:%1| sure:1 | ").arg(missing)));

    // The group appears in a later answer: it leaves the tracker.
    auto record = std::make_shared<MyGroupInfoModel>();
    record->groupId = missing;
    store().addGroup(record);
    // Storing the group does not touch the tracker; this pass compares the entries with the store
    // and drops the one now listed.
    tracker().updateAllGroupUnkownChat();
    EXPECT_FALSE(tracker().groupList().contains(missing));
}
