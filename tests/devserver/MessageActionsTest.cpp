// The message centre's groups on the server follow what each requester has
// read, deleted and ignored, and what the test controls add; the controls
// refuse what they cannot send.
#include "SampleServer.h"

#include "support/DevServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <gtest/gtest.h>

#include <utility>

namespace {

using testsupport::DevServer;
using Fields = QList<std::pair<QString, QString>>;

DevServer &server() { return DevServer::shared(); }

// One action as the app's envelope carries it: the requester in userId
// (empty for a guest) and deviceId, the parameters bracketed.
QJsonObject messageCall(const QString &api, const QString &userId, const Fields &params = {})
{
    Fields form = {{"api", api}, {"userId", userId}, {"deviceId", "dev-7"}};
    for (const auto &[name, value] : params)
        form.append({QStringLiteral("params[%1]").arg(name), value});
    return server().send("POST", "/game", formBody(form), {{"Content-Type", "application/x-www-form-urlencoded"}}).json();
}

DevServer::Response admin(const QString &name, const Fields &fields)
{
    return server().send("POST", "/__admin/" + name, formBody(fields),
                         {{"Content-Type", "application/x-www-form-urlencoded"}});
}

// "type unread max_id content" of each group the requester is answered.
QStringList groups(const QString &userId, const QString &read = {}, const QString &deleted = {})
{
    const QJsonObject reply = messageCall("messagegroup.list", userId,
                                          {{"max_read_announcement_id", read},
                                           {"max_delete_announcement_id", deleted},
                                           {"installTime", "1700000000"}});
    QStringList out;
    for (const QJsonValue &value : reply.value("data").toArray()) {
        const QJsonObject group = value.toObject();
        out << QStringList{group.value("type").toString(), group.value("unread").toString(),
                           group.value("max_id").toString(), group.value("content").toString()}
                   .join(' ');
    }
    return out;
}

const QString kNewestAnnouncement = QStringLiteral("活动图片12-1");
const QString kNewestReminder = QStringLiteral("玩家23：第23条回复[微笑]");

class MessageActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server().isRunning());
        server().reset();
    }
};

} // namespace

TEST_F(MessageActionsTest, TheAnnouncementGroupCountsWhatLiesAboveTheHigherMark)
{
    const struct {
        const char *desc;
        QString read, deleted;
        QString expected;
    } cases[] = {
        {"never read", "", "", "announcement 12 12 " + kNewestAnnouncement},
        {"read up to 10", "10", "", "announcement 2 12 " + kNewestAnnouncement},
        {"deleted up to 11, read up to 3", "3", "11", "announcement 1 12 " + kNewestAnnouncement},
        {"all read", "12", "", "announcement 0 12 " + kNewestAnnouncement},
        {"all deleted", "", "12", "announcement 0 12 "},
        {"marks above the newest", "99", "", "announcement 0 12 " + kNewestAnnouncement},
    };
    for (const auto &c : cases)
        EXPECT_EQ(groups("u-1", c.read, c.deleted).value(0), c.expected) << c.desc;

    // A new announcement is unread for everyone who had read all.
    ASSERT_EQ(admin("announce", {{"text", "新版本上线"}}).status, 200);
    EXPECT_EQ(groups("u-1", "12").value(0), "announcement 1 13 新版本上线");
    EXPECT_EQ(groups("", "12").value(0), "announcement 1 13 新版本上线") << "a guest too";

    // The server's own marks count as well: a truncate, and ignoring all.
    messageCall("announcement.truncate", "u-2", {{"max_id", "13"}});
    EXPECT_EQ(groups("u-2").value(0), "announcement 0 13 ");
    messageCall("messagegroup.ignore", "u-3");
    EXPECT_EQ(groups("u-3").value(0), "announcement 0 13 新版本上线");
    EXPECT_EQ(groups("u-4").value(0), "announcement 13 13 新版本上线") << "for the requester only";
}

TEST_F(MessageActionsTest, TheReminderGroupCountsTheUsersUnreadReminders)
{
    EXPECT_EQ(groups("u-1").value(1), "notification 23 23 " + kNewestReminder);
    // The first page read marks them all read.
    messageCall("notification.list", "u-1", {{"last_id", "0"}});
    EXPECT_EQ(groups("u-1").value(1), "notification 0 23 " + kNewestReminder);
    EXPECT_EQ(groups("u-2").value(1), "notification 23 23 " + kNewestReminder) << "another user's stay unread";

    const QJsonObject reminded = admin("remind", {{"userId", "u-1"}, {"from_content", "回复你了"}}).json();
    EXPECT_EQ(reminded.value("data").toObject().value("id").toString(), "24");
    EXPECT_TRUE(reminded.value("data").toObject().value("from_user_avatar").toString().startsWith(server().baseUrl()));
    EXPECT_FALSE(reminded.value("data").toObject().value("pushed").toBool()) << "no broker here";
    EXPECT_EQ(groups("u-1").value(1), "notification 1 24 玩家24：回复你了");

    messageCall("notification.truncate", "u-1", {{"max_id", "24"}});
    EXPECT_EQ(groups("u-1").value(1), "notification 0 0 ");
    messageCall("messagegroup.ignore", "u-2");
    EXPECT_EQ(groups("u-2").value(1), "notification 0 23 " + kNewestReminder);
}

TEST_F(MessageActionsTest, TheControlsRefuseWhatTheyCannotSendAndAreNoActions)
{
    const struct {
        const char *desc;
        QString control;
        Fields fields;
        int status;
    } cases[] = {
        {"a push without payload", "push", {{"alias", "u-1"}}, 400},
        {"a notification without token", "apns", {{"payload", R"({"type":4,"id":"9"})"}}, 400},
        {"a notification without payload", "apns", {{"token", "00ff"}}, 400},
        {"user information that is no object", "apns", {{"token", "00ff"}, {"userInfo", "[1,2]"}}, 400},
        {"a push to everyone", "push", {{"payload", R"({"type":2,"msg":"x"})"}}, 200},
        {"a push to a user", "push", {{"payload", "{}"}, {"alias", "u-1"}}, 200},
        {"a notification", "apns", {{"token", "00ff"}, {"payload", R"({"type":0})"}}, 200},
        {"a whole notification", "apns", {{"token", "00ff"}, {"userInfo", R"({"payload":"{}"})"}}, 200},
        {"no such control", "announce-all", {}, 404},
    };
    for (const auto &c : cases) {
        const DevServer::Response response = admin(c.control, c.fields);
        EXPECT_EQ(response.status, c.status) << c.desc;
        if (c.status == 200) {
            EXPECT_FALSE(response.json().value("data").toObject().value("pushed").toBool())
                << c.desc << ": without a broker nothing is sent";
        }
    }
    for (const QString &action : {"devserver.announce", "devserver.remind"})
        EXPECT_EQ(messageCall(action, "u-1").value("code").toInt(), 404) << qPrintable(action);
    EXPECT_GT(messageCall("announcement.now", "").value("data").toObject().value("now").toString().toLongLong(), 0);
}

TEST_F(MessageActionsTest, PicturesAvatarsAndLinksAreAddressesOfThisServer)
{
    const QJsonArray announcements =
        messageCall("announcement.list", "u-1", {{"last_id", "0"}}).value("data").toArray();
    const QJsonArray reminders = messageCall("notification.list", "u-1", {{"last_id", "0"}}).value("data").toArray();
    ASSERT_FALSE(announcements.isEmpty());
    ASSERT_FALSE(reminders.isEmpty());
    QStringList addresses;
    for (const QJsonValue &row : announcements) {
        const QJsonObject announcement = row.toObject();
        if (announcement.value("type") == "image") {
            const QJsonObject picture = announcement.value("data").toArray().first().toObject();
            addresses << picture.value("image").toString() << picture.value("link").toObject().value("data").toString();
        } else if (announcement.value("link").toObject().value("type") == "100") {
            addresses << announcement.value("link").toObject().value("data").toString();
        }
    }
    addresses << reminders.first().toObject().value("from_user_avatar").toString();
    ASSERT_GE(addresses.size(), 3);
    for (const QString &address : addresses) {
        ASSERT_TRUE(address.startsWith(server().baseUrl() + "/files/")) << qPrintable(address);
        int status = 0;
        server().get(address.mid(server().baseUrl().size()), &status);
        EXPECT_EQ(status, 200) << qPrintable(address);
    }
}
