/*
 * Exercises the shared chat store without a server: how it is replaced as a whole, how its lists
 * treat order and repeated ids, and how voice marks are kept in a file. The store is one shared
 * instance, so it is removed before and after each test, and the sandbox gives each test its own
 * marks file. Creating the store reads that file or makes it, so a test that needs a certain file
 * has to prepare it before the first shareInstance().
 */
#include "im/GlobalData.h"
#include "im/IMNotifications.h"
#include "im/MyFriendModelData.h"
#include "im/MyGroupInfoModel.h"
#include "im/MySystemNotifyModel.h"

#include "foundation/PropertyList.h"
#include "support/TempSandbox.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class GlobalDataTest : public ::testing::Test {
protected:
    void SetUp() override { GlobalData::removeInstance(); }
    void TearDown() override { GlobalData::removeInstance(); }

    static GlobalData::FriendPtr person(const QString &id, const QString &nickname)
    {
        auto record = MyFriendModelData::create();
        record->id = id;
        record->nickname = nickname;
        return record;
    }
    // Reads the file and not the store, so a mark held only in memory would be missing here. If
    // nothing can be read the map is empty.
    static QVariantMap fileMarks()
    {
        const auto stored = fnd::PropertyList::readFile(GlobalData::voiceReadPath());
        return stored ? stored->toMap() : QVariantMap();
    }

    // A member is built before SetUp() and destroyed after TearDown(), so the store is removed
    // while the sandbox still stands.
    testsupport::TempSandbox m_sandbox;
};

} // namespace

TEST_F(GlobalDataTest, OneStoreUntilItIsRemovedAndANewOneStartsAsNew)
{
    GlobalData &first = GlobalData::shareInstance();
    EXPECT_EQ(&GlobalData::shareInstance(), &first);
    first.setLoginState(0);
    first.setIsLogined(true);
    first.setFriends({person("1", "a")});
    first.setConnStatus(2);
    first.setLastBlackListResp(5);
    // Copied now, because `first` must not be used once the instance is removed. Comparing
    // addresses would prove nothing, since a new object may be placed where the old one was.
    const quint64 generation = first.generation();

    GlobalData::removeInstance();
    GlobalData &second = GlobalData::shareInstance();
    EXPECT_NE(second.generation(), generation);
    // A new store starts at 1, which is why the first one was set to 0: a value carried over would
    // show.
    EXPECT_EQ(second.loginState(), 1u);
    EXPECT_FALSE(second.isLogined());
    EXPECT_TRUE(second.friendList().isEmpty());
    EXPECT_EQ(second.connStatus(), 0u);
    EXPECT_EQ(second.lastBlackListResp(), 0);
    EXPECT_EQ(second.me(), QString());
    EXPECT_EQ(second.accountType().toInt() > 0, true);
}

TEST_F(GlobalDataTest, TheBlackListComesInTheOrderItsEntriesWereStored)
{
    GlobalData &store = GlobalData::shareInstance();
    const auto ids = [&store] {
        QStringList out;
        for (const auto &entry : store.blackEntries())
            out << entry->id;
        return out;
    };
    store.setBlacks({person("30", "c"), person("10", "a"), person("20", "b"), person("10", "again")});
    EXPECT_EQ(ids(), (QStringList{"30", "20", "10"})) << "a repeated id takes the later place";
    EXPECT_EQ(store.blackEntries().last()->nickname, "again");
    store.addBlack("5", person("5", "added"));
    // 5 is new and goes to the end. 30 stands first, and adding it again moves it behind 5, so 30,
    // 20, 10 becomes 20, 10, 5, 30.
    store.addBlack("30", person("30", "moved"));
    EXPECT_EQ(ids(), (QStringList{"20", "10", "5", "30"}));
    store.removeBlack("10");
    EXPECT_EQ(ids(), (QStringList{"20", "5", "30"}));
    // This goes past addBlack() straight into the container, and blackEntries() must list it all
    // the same. It comes last although "1" would sort first.
    store.blackList().insert("1", person("1", "direct"));
    EXPECT_EQ(ids(), (QStringList{"20", "5", "30", "1"})) << "an entry put in directly follows";
    store.setBlacks({});
    EXPECT_TRUE(store.blackEntries().isEmpty());
}

TEST_F(GlobalDataTest, ListReplacementKeepsTheLaterRecordOfAnIdAndSkipsRecordsWithoutOne)
{
    GlobalData &store = GlobalData::shareInstance();
    store.setBlacks({person("9", "old")});
    // Five inputs leave two friends: the later record of 1 replaces the first, and the record with
    // an empty id and the null pointer are skipped.
    store.setFriends({person("1", "first"), person("2", "b"), person("1", "later"), person("", "no id"), nullptr});
    EXPECT_EQ(store.friendList().size(), 2);
    ASSERT_TRUE(store.getFriendInfo("1"));
    EXPECT_EQ(store.getFriendInfo("1")->nickname, "later");
    EXPECT_EQ(store.getFriendInfo("3"), nullptr);
    EXPECT_EQ(store.getBlackInfo("9")->nickname, "old") << "the other list is untouched";
    store.setFriends({});
    EXPECT_TRUE(store.friendList().isEmpty());

    // Removing an id that is not on the list changes nothing; the second call is the one that
    // empties it.
    store.removeBlack("nobody");
    store.removeBlack("9");
    EXPECT_TRUE(store.blackList().isEmpty());

    auto group = std::make_shared<MyGroupInfoModel>();
    group->groupId = "g1";
    auto replacement = std::make_shared<MyGroupInfoModel>();
    replacement->groupId = "g1";
    store.addGroup(group);
    store.addGroup(replacement);
    EXPECT_EQ(store.getGroupInfo("g1"), replacement);
    // Removal goes by `groupId` and not by pointer: `group` was already replaced, yet passing it
    // takes `replacement` out.
    store.removeGroup(group);
    EXPECT_EQ(store.getGroupInfo("g1"), nullptr);

    auto older = std::make_shared<MySystemNotifyModel>();
    auto newer = std::make_shared<MySystemNotifyModel>();
    // addSystemNotify() appends and insertSystemNotify() puts at the front, so the one inserted
    // second is listed first.
    store.addSystemNotify(older);
    store.insertSystemNotify(newer);
    EXPECT_EQ(store.systemNotifyList(), (QList<GlobalData::NotifyPtr>{newer, older}));
}

TEST_F(GlobalDataTest, VoiceReadMarksLiveInTheirFileAndOutliveTheStore)
{
    const QString path = GlobalData::voiceReadPath();
    EXPECT_EQ(QFileInfo(path).fileName(), "IM_VoiceRead");
    // voiceReadPath() is static and can be asked without a store; this check has to come before
    // shareInstance(), which makes the file.
    ASSERT_FALSE(QFile::exists(path));
    GlobalData &store = GlobalData::shareInstance();
    ASSERT_TRUE(QFile::exists(path)) << "a missing file is made, empty";
    EXPECT_EQ(QFileInfo(path).size(), 0);

    // An empty id, an empty path and the text "null" all count as read. Only a real id with a real
    // path and no mark is reported as unread.
    const struct {
        const char *chatId;
        const char *path;
        bool read;
    } unmarked[] = {{"", "/v/1.amr", true}, {"10002", "", true}, {"null", "/v/1.amr", true}, {"10002", "/v/1.amr", false}};
    for (const auto &c : unmarked)
        EXPECT_EQ(store.getVoiceReadOfChatID(c.chatId, c.path), c.read) << c.chatId << " " << c.path;

    store.setVoiceReadChatId("", "/v/1.amr");
    EXPECT_EQ(QFileInfo(path).size(), 0) << "an empty id marks nothing";
    store.setVoiceReadChatId("10002", "/v/1.amr");
    store.setVoiceReadChatId("10002", "/v/2.amr");
    // Marks are nested by chat id, then by path, and the second joins the first. They are in the
    // file as soon as the call returns, with no separate save.
    EXPECT_EQ(fileMarks(), (QVariantMap{{"10002", QVariantMap{{"/v/1.amr", "1"}, {"/v/2.amr", "1"}}}}));

    // With the old instance gone, the new one can know the mark only from the file.
    GlobalData::removeInstance();
    EXPECT_TRUE(GlobalData::shareInstance().getVoiceReadOfChatID("10002", "/v/1.amr"));
    EXPECT_FALSE(GlobalData::shareInstance().getVoiceReadOfChatID("10003", "/v/1.amr"));
}

TEST_F(GlobalDataTest, AnUnreadableMarksFileStaysUntilTheNextMarkRewritesIt)
{
    // Written before the store exists, so that its first load meets text it cannot parse.
    QFile damaged(GlobalData::voiceReadPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a property list");
    damaged.close();

    GlobalData &store = GlobalData::shareInstance();
    EXPECT_TRUE(store.voiceRead().isEmpty());
    // Loading leaves the file's bytes as they were, although the store starts with no marks.
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(damaged.readAll(), "not a property list");
    damaged.close();

    // A mark writes out the whole map, so the old text gives way to a file with this single entry.
    store.setVoiceReadChatId("10003", "/v/9.amr");
    EXPECT_EQ(fileMarks(), (QVariantMap{{"10003", QVariantMap{{"/v/9.amr", "1"}}}}));
}

TEST_F(GlobalDataTest, TheNotificationNamesAreSpelledAsObserversExpect)
{
    // Constants and texts are compared by position, so a new name goes to the same place in both
    // lists. `Nofity` is spelled that way in the constant and in its text; changing the text alone
    // fails here.
    const QStringList names{imnotify::RecentListChange,     imnotify::ConvMsgAllReaded,     imnotify::ChatViewMessageUpdate,
                            imnotify::ReqFriendListResp,    imnotify::ReqBlackListResp,     imnotify::FriendApplyListChange,
                            imnotify::GroupApplyListChange, imnotify::GroupInfoChange,      imnotify::SelfProfileChange,
                            imnotify::SystemNofityListResp, imnotify::PlayAudio,            imnotify::ImageViewDisplayChange};
    EXPECT_EQ(names,
              QStringList({"MyNotificationRecentListChange", "MyNotificationConvMsgAllReaded",
                           "MyNotificationChatViewMessageUpdate", "MyNotificationReqFriendListResp",
                           "MyNotificationReqBlackListResp", "MyNotificationFriendApplyListChange",
                           "MyNotificationGroupApplyListChange", "MyNotificationGroupInfoChange",
                           "MyNotificationSelfProfileChange", "MyNotificationSystemNofityListResp",
                           "MyNotificationPlayAudio", "MyNotificationImageViewDisplayChange"}));
}
