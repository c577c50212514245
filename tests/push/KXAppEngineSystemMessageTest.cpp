/*
 * Checks the refresh of the system message groups from the request to its announcement, against a
 * local development server. A refresh takes the current user's stored read and delete marks, sends
 * them with "messagegroup.list", and on success keeps the groups in the engine, adds up their
 * unread counts, stores them under the user and posts them with a notification. On failure it
 * posts the error and leaves the earlier groups alone. The answer arrives through the event loop,
 * so the tests wait for the notification before they look at the results. The engine and the
 * server are shared between tests, hence the reset in SetUp.
 */
#include "core/KXAppEngine.h"

#include "push/KXAppEngine+SystemMessage.h"
#include "push/KXMessageStateModel.h"
#include "push/VZNotifyListData.h"

#include "account/KXUser.h"
#include "core/KXDBManager.h"

#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Groups = QList<std::shared_ptr<VZNotifyListData>>;

// Collects the object of each refresh notification in posted. Its size shows that an answer came,
// and its last element is the list or the error that came with it.
class KXAppEngineSystemMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server().isRunning());
        server().reset();
        // The refresh must be registered with the engine before the tests call
        // refreshSystemMessage.
        KXAppEngineSystemMessage::registerRefresh();
        // The engine is shared, so groups, flag and count left by an earlier test would otherwise
        // show up in this one.
        engine().setSystemMsgArray({});
        engine().setSystemMsgGetDone(false);
        engine().setUnreadSystemMessageCount(0);
        observer = fnd::NotificationCenter::defaultCenter().addObserver(
            KXAppEngine::SystemMessageRefreshDownNotification, {}, nullptr,
            [this](const fnd::Notification &n) { posted.push_back(n.object); });
    }
    // The observer's callback captures this, so it has to be gone before the fixture is destroyed.
    void TearDown() override { fnd::NotificationCenter::defaultCenter().removeObserver(observer); }

    static KXAppEngine &engine() { return KXAppEngine::shareEngine(); }
    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    // Refreshes and waits for the announcement.
    bool refresh()
    {
        // Counted before the request starts, so an announcement is noticed even if it comes at
        // once.
        const size_t before = posted.size();
        engine().refreshSystemMessage();
        return ui::test::runUntil([&] { return posted.size() > before; }, 5000);
    }
    // The ASSERT ends only this helper. The calling test goes on, with the failure recorded.
    static void storeMarks(const QString &userId, const QString &read, const QString &deleted)
    {
        KXMessageStateModel state;
        state.maxReadId = read;
        state.maxDeleteId = deleted;
        ASSERT_TRUE(KXDBManager().insertMessageStat(state, userId));
    }
    // The params of the last "messagegroup.list" the server received.
    static QJsonObject lastListParams()
    {
        const QList<QJsonObject> lists = server().requestsFor("messagegroup.list");
        return lists.isEmpty() ? QJsonObject() : lists.last().value("params").toObject();
    }
    // Writes a group as "title=unread", for example "评论提醒=23", so a whole list can be compared at
    // once, order included.
    static QStringList titles(const Groups &groups)
    {
        QStringList out;
        for (const auto &group : groups)
            out << group->title + "=" + group->unread;
        return out;
    }

    testsupport::TempSandbox sandbox;
    fnd::NotificationCenter::Token observer;
    std::vector<QVariant> posted;
};

} // namespace

// Runs one refresh per kind of user and follows the result to each place it must reach: the
// request, the engine, the table and the notification.
TEST_F(KXAppEngineSystemMessageTest, TheGroupsOfTheCurrentUsersMarksAreKeptCountedStoredAndAnnounced)
{
    // With no marks the server counts 12 unread announcements. A read mark of 10 leaves 2, and a
    // delete mark of 12 leaves 0. The other group stays at 23, so the totals are 25, 23 and 35.
    // Without a login the marks and groups are stored under "DefultUser".
    const struct {
        const char *desc;
        QString userId;
        QString tableUser;
        QString read, deleted;
        QStringList groups;
        int unread;
    } cases[] = {
        {"nobody logged in, ten read", "", "DefultUser", "10", "", {"系统公告=2", "评论提醒=23"}, 25},
        {"a user who cleared them all", "u-7", "u-7", "10", "12", {"系统公告=0", "评论提醒=23"}, 23},
        {"a user who never read", "u-8", "u-8", "", "", {"系统公告=12", "评论提醒=23"}, 35},
    };
    fnd::UserDefaults::standard().setObject("1700000000", "announcement.now");
    for (const auto &c : cases) {
        KXUser::me()->user_id = c.userId;
        // The third user gets no row of marks at all, and the request must then carry empty ids.
        if (!c.read.isEmpty() || !c.deleted.isEmpty())
            storeMarks(c.tableUser, c.read, c.deleted);
        server().reset();
        // Called directly, not through refresh(), because the state between request and answer is
        // checked next. From the second case on the flag was true before, so the call itself must
        // clear it.
        engine().refreshSystemMessage();
        EXPECT_FALSE(engine().systemMsgGetDone()) << c.desc << ": not done while it runs";
        // Taking the count after the call works because the announcement comes only once the event
        // loop runs.
        const size_t before = posted.size();
        ASSERT_TRUE(ui::test::runUntil([&] { return posted.size() > before; }, 5000)) << c.desc;

        const QJsonObject params = lastListParams();
        EXPECT_EQ(params.value("max_read_announcement_id").toString(), c.read) << c.desc;
        EXPECT_EQ(params.value("max_delete_announcement_id").toString(), c.deleted) << c.desc;
        EXPECT_EQ(params.value("installTime").toString(), "1700000000") << c.desc;

        EXPECT_TRUE(engine().systemMsgGetDone()) << c.desc;
        EXPECT_EQ(titles(engine().systemMsgArray()), c.groups) << c.desc;
        EXPECT_EQ(engine().unreadSystemMessageCount(), c.unread) << c.desc;
        EXPECT_EQ(engine().messageStat()->maxReadId, c.read) << c.desc;
        EXPECT_EQ(titles(KXDBManager().getMessageListWithUserId(c.tableUser)), c.groups) << c.desc;
        EXPECT_EQ(titles(posted.back().value<Groups>()), c.groups) << c.desc << ": the list goes with the notification";
    }
    // The user object is shared as well, and a later test expects nobody to be logged in.
    KXUser::me()->user_id.clear();
}

// The first refresh fills engine and table with two groups, 12 + 23 = 35 unread. The failed one
// must change neither, but it does leave the done flag false.
TEST_F(KXAppEngineSystemMessageTest, AFailedRefreshAnnouncesTheErrorAndKeepsWhatWasThere)
{
    ASSERT_TRUE(refresh());
    const QStringList before = titles(engine().systemMsgArray());
    ASSERT_EQ(before.size(), 2);
    server().setReply("messagegroup.list", 500, "<html>busy</html>", "text/html");
    ASSERT_TRUE(refresh());
    EXPECT_FALSE(engine().systemMsgGetDone());
    // Observers tell the outcomes apart by the type of the object: an error here, the list of
    // groups after a success.
    EXPECT_TRUE(posted.back().canConvert<fnd::Error>()) << "the error goes with the notification";
    EXPECT_FALSE(posted.back().value<fnd::Error>().domain().isEmpty());
    EXPECT_EQ(titles(engine().systemMsgArray()), before);
    EXPECT_EQ(engine().unreadSystemMessageCount(), 35);
    EXPECT_EQ(titles(KXDBManager().getMessageListWithUserId("DefultUser")), before);
}

TEST_F(KXAppEngineSystemMessageTest, UnreadCountsThatAreNoNumbersAddNothingAndTitlesKeepOneRow)
{
    // "" and "abc" add 0, and both groups titled "C" are counted, 5 + 7 = 12. The table keeps one
    // row per title, so its rows don't add up to the engine's count.
    const QJsonArray groups{
        QJsonObject{{"title", "A"}, {"unread", ""}},
        QJsonObject{{"title", "B"}, {"unread", "abc"}},
        QJsonObject{{"title", "C"}, {"unread", "5"}},
        QJsonObject{{"title", "C"}, {"unread", "7"}},
    };
    const QByteArray body = QJsonDocument(QJsonObject{{"code", 200}, {"data", groups}}).toJson();
    server().setReply("messagegroup.list", 200, body);
    ASSERT_TRUE(refresh());
    EXPECT_EQ(engine().unreadSystemMessageCount(), 12);
    EXPECT_EQ(titles(KXDBManager().getMessageListWithUserId("DefultUser")), QStringList({"A=", "B=abc", "C=7"}))
        << "the later group of a title replaces the earlier";

    // An empty list is a success: the flag is set and the count drops to 0, while the rows for A,
    // B and C stay in the table.
    server().setReply("messagegroup.list", 200, R"({"code":200,"data":[]})");
    ASSERT_TRUE(refresh());
    EXPECT_TRUE(engine().systemMsgGetDone());
    EXPECT_EQ(engine().unreadSystemMessageCount(), 0);
    EXPECT_TRUE(posted.back().value<Groups>().isEmpty());
    EXPECT_EQ(KXDBManager().getMessageListWithUserId("DefultUser").size(), 3) << "a refresh deletes no stored group";
}
