/*
 * Sends the message centre's requests to the shared development server and checks the pages,
 * truncates and failures that come back, along with the read and delete marks kept for each user.
 * run() turns a request with two callbacks into one Answer by spinning the event loop, and the
 * list helpers reduce a page to its ids, which range() and fromIds() build for comparison. The
 * server, the engine and the current user outlive a test, so SetUp resets the server and empties
 * the user id, and TearDown clears the user.
 */
#include "push/KXMessageRequests.h"

#include "push/KXAppEngine+SystemMessage.h"
#include "push/KXMessageStateModel.h"
#include "push/VZNotificationList.h"
#include "push/VZSystemMessageList.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXDBManager.h"

#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The message centre's actions against the development server, and the
// announcement marks in a real database.
class KXMessageRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server().isRunning());
        server().reset();
        KXUser::me()->user_id.clear();
    }
    void TearDown() override { KXUser::clear(); }
    // Signed in: the requests carry the user's id.
    static void login(const QString &userId)
    {
        KXUser::setUserInfo(QVariantMap{{"user_id", userId}, {"token", "tok-" + userId}});
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }
    static KXAppEngine &engine() { return KXAppEngine::shareEngine(); }

    struct Answer {
        std::optional<KXResponse> response;
        std::optional<fnd::Error> error;
        bool done() const { return response || error; }
    };
    // Runs one request and waits for its answer.
    template <class Send>
    static Answer run(Send send)
    {
        // Shared with both callbacks, so one that fires after the wait has run out still writes to
        // live memory. A timeout is recorded as a test failure, and the Answer comes back with
        // neither field set.
        auto answer = std::make_shared<Answer>();
        send([answer](const KXResponse &r, int) { answer->response = r; },
             [answer](const fnd::Error &e, int) { answer->error = e; });
        EXPECT_TRUE(ui::test::runUntil([&] { return answer->done(); }, 10000));
        return *answer;
    }
    static QStringList announcementIds(const QString &lastId, const QString &maxDeleteId = "")
    {
        const Answer answer = run([&](KXSuccess s, KXFailure f) {
            return KXMessageRequests::announcementListWithLastId(lastId, maxDeleteId, std::move(s), std::move(f));
        });
        const auto list = answer.response ? answer.response->as<VZSystemMessageList>() : nullptr;
        // A failed request gives one entry that no expected list contains, which keeps it apart
        // from an empty page.
        if (!list)
            return {"no list"};
        QStringList ids;
        for (const auto &row : list->data.records())
            ids << row->id;
        return ids;
    }
    static QStringList reminderIds(const QString &lastId)
    {
        const Answer answer = run([&](KXSuccess s, KXFailure f) {
            return KXMessageRequests::notificationListWithLastId(lastId, std::move(s), std::move(f));
        });
        const auto list = answer.response ? answer.response->as<VZNotificationList>() : nullptr;
        if (!list)
            return {"no list"};
        QStringList ids;
        for (const auto &row : list->data.records())
            ids << row->from_id;
        return ids;
    }
    // Includes both ends and counts down when from is the larger: range(3, 12) gives ten ids
    // upwards, range(3, 1) gives 3, 2, 1, and equal ends give one id.
    static QStringList range(int from, int to)
    {
        QStringList ids;
        for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
            ids << QString::number(i);
        return ids;
    }
    // The sample reminders carry a from_id of 5000 plus the id used for paging, so paging id 23 is
    // expected as 5023.
    static QStringList fromIds(const QStringList &ids)
    {
        QStringList out;
        for (const QString &id : ids)
            out << QString::number(5000 + id.toInt());
        return out;
    }

    testsupport::TempSandbox sandbox;
};

} // namespace

TEST_F(KXMessageRequestsTest, MarksAreKeptPerUserAndEachSetterStoresTheValueGiven)
{
    const struct {
        const char *desc;
        QString user;
        QStringList reads; // set in turn
        QString expected;
    } cases[] = {
        {"pages 2, 3, 4 read in turn", "", {"2", "3", "4"}, "4"},
        {"a lower id replaces a higher one", "u-1", {"9", "5"}, "5"},
        {"empty and blank ids change nothing", "u-2", {"7", "", "  "}, "7"},
        {"never set", "u-3", {}, ""},
    };
    for (const auto &c : cases) {
        KXUser::me()->user_id = c.user;
        KXAppEngineSystemMessage::maxReadSystemMsgId(engine()); // loads this user's row first
        for (const QString &id : c.reads)
            KXAppEngineSystemMessage::setMaxReadSystemMsgId(engine(), id);
        EXPECT_EQ(KXAppEngineSystemMessage::maxReadSystemMsgId(engine()), c.expected) << c.desc;
        EXPECT_EQ(KXAppEngineSystemMessage::maxDeleteSystemMsgId(engine()), "") << c.desc;
    }
    KXUser::me()->user_id.clear();
    // The empty user id keeps its marks in the row named DefultUser, which holds the read mark 4
    // from the first case. Loading it before the write puts 12 beside that 4 and not beside the
    // marks of u-3, the last case.
    KXAppEngineSystemMessage::maxDeleteSystemMsgId(engine());
    KXAppEngineSystemMessage::setMaxDeleteSystemMsgId(engine(), "12");
    // Read through a database manager of its own, so this checks what was stored and not what the
    // engine holds in memory.
    const auto anonymous = KXDBManager().getMessageStatByUserId("DefultUser");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->maxReadId, "4") << "the delete mark is written with the read mark beside it";
    EXPECT_EQ(anonymous->maxDeleteId, "12");
    KXUser::me()->user_id = "u-1";
    EXPECT_EQ(KXAppEngineSystemMessage::maxDeleteSystemMsgId(engine()), "") << "another user's row";

    KXAppEngineSystemMessage::setUnReadSystemMessgeCount(engine(), 17);
    EXPECT_EQ(KXAppEngineSystemMessage::unReadSystemMessgeCount(engine()), 17);
    KXAppEngineSystemMessage::setUnReadSystemMessgeCount(engine(), 0);
}

TEST_F(KXMessageRequestsTest, AnnouncementsComeTenAPageOldestFirstWithoutTheDeletedOnes)
{
    // The server starts with ids 1 to 12. A page holds ten, so the newest is 3 to 12 and the one
    // before id 3 is just 1 and 2; id 3 itself is not repeated.
    EXPECT_EQ(announcementIds("0"), range(3, 12)) << "the newest ten";
    EXPECT_EQ(announcementIds(""), range(3, 12));
    EXPECT_EQ(announcementIds("3"), range(1, 2)) << "the ones before the oldest shown";
    // The mark is inclusive: 5 goes and 6 to 12 stay, seven rows, with no older ones brought in to
    // fill the page.
    EXPECT_EQ(announcementIds("0", "5"), range(6, 12)) << "up to the delete mark left out";

    const QList<QJsonObject> sent = server().requestsFor("announcement.list");
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.last().value("params").toObject().contains("installTime"));

    const Answer truncated = run([](KXSuccess s, KXFailure f) {
        return KXMessageRequests::announcementTruncateWithMaxId("8", std::move(s), std::move(f));
    });
    EXPECT_TRUE(truncated.response);
    EXPECT_EQ(announcementIds("0"), range(9, 12)) << "the server keeps the truncate";
    login("u-other");
    EXPECT_EQ(announcementIds("0"), range(3, 12)) << "for the requester only";

    server().post("/__admin/announce", "text=%E6%96%B0");
    // The new announcement gets id 13, so the window of ten moves on by one and 3 drops out.
    EXPECT_EQ(announcementIds("0"), range(4, 13));
}

TEST_F(KXMessageRequestsTest, AnnouncementRecordsCarryTheirLinksAndPictures)
{
    const Answer answer = run([](KXSuccess s, KXFailure f) {
        return KXMessageRequests::announcementListWithLastId("0", "", std::move(s), std::move(f));
    });
    ASSERT_TRUE(answer.response);
    const auto list = answer.response->as<VZSystemMessageList>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->list_size, "10");
    QStringList kinds;
    for (const auto &row : list->data.records()) {
        // An image row has its links on its pictures; the other rows have one on the row itself.
        // The label joins row id, kind and link type, so 4:image:100 is row 4 with a first picture
        // whose link is of type 100.
        if (row->type == "image") {
            ASSERT_EQ(row->data.records().size(), 2u) << row->id.toStdString();
            const auto picture = row->data.records().front();
            ASSERT_TRUE(picture->link);
            kinds << row->id + ":image:" + picture->link->type;
        } else {
            ASSERT_TRUE(row->link) << row->id.toStdString();
            kinds << row->id + ":" + row->type + ":" + row->link->type;
        }
    }
    EXPECT_EQ(kinds.mid(0, 4), QStringList({"3:textlink:3", "4:image:100", "5:textlink:100", "6:textlink:0"}));
}

TEST_F(KXMessageRequestsTest, RemindersComeTenAPageNewestFirstAndTruncateRemovesTheOlderOnes)
{
    login("u-5");
    // There are 23 reminders, so the pages are 23 to 14, 13 to 4 and 3 to 1. Each lastId is the
    // oldest id of the page before and is itself left out.
    EXPECT_EQ(reminderIds("0"), fromIds(range(23, 14)));
    EXPECT_EQ(reminderIds("14"), fromIds(range(13, 4)));
    EXPECT_EQ(reminderIds("4"), fromIds(range(3, 1)));

    const Answer truncated = run([](KXSuccess s, KXFailure f) {
        return KXMessageRequests::notificationTruncateWithMaxId("20", std::move(s), std::move(f));
    });
    EXPECT_TRUE(truncated.response);
    // The truncate takes id 20 along with the older ones, leaving 23, 22 and 21.
    EXPECT_EQ(reminderIds("0"), fromIds(range(23, 21)));
    login("u-6");
    EXPECT_EQ(reminderIds("0"), fromIds(range(23, 14))) << "reminders are per user";

    const Answer ignored = run([](KXSuccess s, KXFailure f) {
        return KXMessageRequests::messagegroupIgnoreSuccess(std::move(s), std::move(f));
    });
    EXPECT_TRUE(ignored.response);
    const Answer now = run([](KXSuccess s, KXFailure f) {
        return KXMessageRequests::announcementNowWithSuccess(std::move(s), std::move(f));
    });
    EXPECT_TRUE(now.response);
}

TEST_F(KXMessageRequestsTest, AServerFailureReachesTheFailureCallback)
{
    for (const char *action : {"announcement.truncate", "notification.truncate", "messagegroup.ignore"}) {
        // The reply is replaced for the action about to be sent, so each request meets a 500 and
        // must end in the failure callback alone.
        server().setReply(action, 500, "{}");
        const Answer answer = run([&](KXSuccess s, KXFailure f) {
            const QString name = action;
            if (name == "announcement.truncate")
                return KXMessageRequests::announcementTruncateWithMaxId("1", std::move(s), std::move(f));
            if (name == "notification.truncate")
                return KXMessageRequests::notificationTruncateWithMaxId("1", std::move(s), std::move(f));
            return KXMessageRequests::messagegroupIgnoreSuccess(std::move(s), std::move(f));
        });
        EXPECT_TRUE(answer.error) << action;
        EXPECT_FALSE(answer.response) << action;
    }
}

TEST_F(KXMessageRequestsTest, AReminderRecordCarriesEveryKeyTheServerSends)
{
    login("u-keys");
    const Answer answer = run([](KXSuccess s, KXFailure f) {
        return KXMessageRequests::notificationListWithLastId("0", std::move(s), std::move(f));
    });
    ASSERT_TRUE(answer.response);
    const auto list = answer.response->as<VZNotificationList>();
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->data.records().empty());
    // The raw page beside it, as the server sent it.
    const QJsonObject raw = QJsonDocument::fromJson(server().post(
        "/game", "api=notification.list&userId=u-keys&params%5Blast_id%5D=0")).object();
    // Asked for with the same user and last id as the request above, so both first rows are the
    // same reminder.
    const QJsonObject first = raw.value("data").toArray().first().toObject();
    // Without the exact size an empty object would pass, as the loop below would compare nothing.
    ASSERT_EQ(first.size(), 30) << "the reminder's keys";
    // A key lost by the record reads as empty text in the loop and fails against a value that has
    // some.
    const QVariantMap kept = list->data.records().front()->jsonDictionary();
    for (auto it = first.begin(); it != first.end(); ++it)
        EXPECT_EQ(kept.value(it.key()).toString(), it.value().toString()) << qPrintable(it.key());
}
