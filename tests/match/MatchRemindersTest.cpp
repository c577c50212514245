// The reminder entry and its notification, made and removed together.
#include "match/MatchReminders.h"

#include "network/KXRequestUser.h"

#include "foundation/UserDefaults.h"
#include "support/TempSandbox.h"
#include "ui/LocalNotificationCenter.h"

#include <gtest/gtest.h>

namespace {

// A plain function because its address is what KXRequestUser::setSource receives. The id given
// here becomes the prefix of the reminder dictionary's key, "u-a_match".
KXRequestUser userA()
{
    KXRequestUser u;
    u.isLogin = true;
    u.user_id = u.userid = "u-a";
    return u;
}

KXRequestUser userB()
{
    KXRequestUser u;
    u.isLogin = true;
    u.user_id = u.userid = "u-b";
    return u;
}

class MatchRemindersTest : public ::testing::Test {
protected:
    // The user source is static and would outlive the test, so it is cleared here even after tests
    // that set none.
    void TearDown() override { KXRequestUser::setSource(nullptr); }
    // Reads the ids from the scheduled notifications, not from the stored dictionary, so a test
    // can check the two halves of a reminder separately. A match scheduled twice appears twice.
    static QStringList itemIds()
    {
        QStringList ids;
        for (const ui::LocalNotification &n : ui::LocalNotificationCenter::shared().scheduledLocalNotifications())
            ids.append(n.userInfo.value(MatchReminders::ItemIdKey).toString());
        return ids;
    }
    testsupport::TempSandbox sandbox;
};

TEST_F(MatchRemindersTest, BodyNamesTheTwoTeamsOrElseTheTitle)
{
    const struct {
        QStringList teams;
        QString body;
    } cases[] = {
        {{"EDG", "RNG"}, "EDG vs RNG将在5分钟后开始"},
        {{"EDG"}, "Voxabo赛事提醒：您关注的春季赛 将于5分钟后开始"},
        {{"A", "B", "C"}, "Voxabo赛事提醒：您关注的春季赛 将于5分钟后开始"},
        {{}, "Voxabo赛事提醒：您关注的春季赛 将于5分钟后开始"},
    };
    // Only a list of exactly two teams gives the "vs" text; none, one or three fall back to the
    // title.
    for (const auto &c : cases)
        EXPECT_EQ(MatchReminders::alertBody({"m1", 0, c.teams, "春季赛"}), c.body) << c.teams.join(',').toStdString();
}

TEST_F(MatchRemindersTest, AddStoresTheEntryAndSchedulesFiveMinutesBefore)
{
    KXRequestUser::setSource(&userA);
    MatchReminders::add({"m1", 1'800'000'000.5, {"EDG", "RNG"}, "t"});
    EXPECT_EQ(MatchReminders::dictionaryKey(), "u-a_match");
    EXPECT_TRUE(fnd::UserDefaults::standard().dictionaryForKey("u-a_match").value("m1").toBool());
    EXPECT_TRUE(MatchReminders::isReminded("m1"));
    const QList<ui::LocalNotification> list = ui::LocalNotificationCenter::shared().scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 1);
    // The start is in seconds and the fire date is compared in milliseconds: 1'800'000'000.5 - 300
    // = 1'799'999'700.5 s, so the half second has to survive.
    EXPECT_EQ(list.first().fireDate.toMSecsSinceEpoch(), qint64(1'799'999'700'500));
    EXPECT_EQ(list.first().applicationIconBadgeNumber, 1);
    EXPECT_EQ(list.first().soundName, ui::LocalNotification::DefaultSound);
    EXPECT_EQ(list.first().userInfo, (QVariantMap{{"item_id", "m1"}, {"type", "match_detail"}}));
}

TEST_F(MatchRemindersTest, RemoveCancelsEveryDuplicateAndOnlyThatMatch)
{
    MatchReminders::add({"m1", 1'800'000'000, {}, "t"});
    MatchReminders::add({"m1", 1'800'000'000, {}, "t"});
    MatchReminders::add({"m2", 1'800'000'000, {}, "t"});
    // Adding "m1" twice schedules two notifications, while the dictionary has one key per match.
    // One remove must therefore take both away.
    ASSERT_EQ(itemIds().size(), 3);
    MatchReminders::remove("m1");
    EXPECT_EQ(itemIds(), QStringList{"m2"});
    EXPECT_FALSE(MatchReminders::isReminded("m1"));
    EXPECT_TRUE(MatchReminders::isReminded("m2"));
}

TEST_F(MatchRemindersTest, WithoutAMatchIdTheNotificationCarriesNoUserInfo)
{
    MatchReminders::add({"", 1'800'000'000, {}, "t"});
    const QList<ui::LocalNotification> list = ui::LocalNotificationCenter::shared().scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list.first().userInfo.isEmpty());
}

TEST_F(MatchRemindersTest, EachUserHasADictionaryOfTheirOwnWhileNotificationsStay)
{
    KXRequestUser::setSource(&userA);
    MatchReminders::add({"m1", 1'800'000'000, {}, "t"});
    KXRequestUser::setSource(&userB);
    // Changing the user changes which dictionary is read, so "m1" looks unset for the second user
    // although its notification is still scheduled.
    EXPECT_FALSE(MatchReminders::isReminded("m1"));
    EXPECT_EQ(itemIds(), QStringList{"m1"});
    KXRequestUser::setSource(nullptr);
    // Without a user the id part of the key is empty, which leaves only the suffix.
    EXPECT_EQ(MatchReminders::dictionaryKey(), "_match");
    EXPECT_FALSE(MatchReminders::isReminded("m1"));
    KXRequestUser::setSource(&userA);
    EXPECT_TRUE(MatchReminders::isReminded("m1"));
}

TEST_F(MatchRemindersTest, TheFiveMinuteCutOffCountsFractions)
{
    // The limit of 300 seconds is inclusive, and 299.5 must not be rounded up to it.
    EXPECT_TRUE(MatchReminders::canRemind(300));
    EXPECT_FALSE(MatchReminders::canRemind(299.5));
}

} // namespace
