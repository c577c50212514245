// The hero database's server actions against the development server: what
// each one sends, the reply class it answers, the failures it passes on,
// and the favourites the server keeps for each user.
#include "herodb/model/KXRequestManager+krov.h"
#include "herodb/model/VeskoFeedList.h"

#include "inscription/model/HeroDiscountList.h"
#include "inscription/model/HeroFreeInfo.h"
#include "inscription/model/SkinDiscountList.h"

#include "account/KXUser.h"

#include "network/KXRequestObject.h"

#include "core/KXAppEngine.h"
#include "core/LogCapture.h"

#include "foundation/Reachability.h"
#include "support/DevServer.h"
#include "support/RefusingPort.h"
#include "../network/RequestOutcome.h"
#include "support/TempSandbox.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testsupport::DevServer;
using testsupport::RequestCall;
using testsupport::RequestOutcome;
namespace T = KXRequestManagerTemp;

// Wraps the server actions as calls that take a success and a failure block, so that a common
// runner can start one, wait for it and hand back its outcome. The tests set that outcome against
// the requests the development server recorded. The server is shared by the process, so the tests
// that count requests reset it before each call. Who is asking comes from the KXUser singleton,
// which starts signed out and is filled by logIn.
const QString kKrovTestScreened = QStringLiteral("参数有误，已自动替换,请检查");

// The array is needed because a JSON document holds an object or an array, not a bare value. The
// text shows types: the string 1 becomes ["1"] and the number 1 becomes [1]. QJsonObject keeps its
// keys sorted, so the order in which they were inserted does not matter.
QString krovTestText(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

QString krovTestRecordClass(const RequestOutcome &outcome)
{
    // A reply without a record gives an empty name, which the table below uses for actions that
    // answer with the plain map.
    return outcome.record ? outcome.record->recordFields().className() : QString();
}

RequestCall krovTestFavourite(const QString &heroId, int methodType)
{
    // The id and the method type are captured by value, because the call runs after this function
    // has returned.
    return [heroId, methodType](KXSuccess s, KXFailure f) {
        return T::addHeroToFavListOrDeleteHeroFromFavListByHeroId(heroId, s, f, methodType);
    };
}

RequestCall krovTestFavouriteList()
{
    return [](KXSuccess s, KXFailure f) { return T::getHeroFavListSuccess(s, f); };
}

RequestCall krovTestStrategy(const QString &heroId, const QString &page)
{
    return [heroId, page](KXSuccess s, KXFailure f) {
        return T::topic_listRecommendWithRoleId(heroId, page, nullptr, s, f);
    };
}

// The hero ids of the reply's "data" elements, in reply order.
QStringList krovTestTargetIds(const RequestOutcome &outcome)
{
    // A missing "data" gives an empty list, just as an empty one does, so a test that expects no
    // ids has to check the success separately.
    QStringList ids;
    for (const QVariant &entry : outcome.reply.value("data").toList())
        ids << entry.toMap().value("target_id").toString();
    return ids;
}

class KXRequestManagerKrovTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_requests.setUp());
    }
    void TearDown() override
    {
        m_requests.tearDown();
    }

    static void logIn(const QString &userId)
    {
        // Signs in locally, without asking the server, and replaces the user who was signed in
        // before. Requests made after this go out in the new user's name.
        KXUser::me()->user_id = userId;
        KXUser::me()->token = QStringLiteral("token-") + userId;
        ASSERT_TRUE(KXUser::isLogin());
    }

    static RequestOutcome run(const RequestCall &call) { return testsupport::runStartedRequest(call); }

private:
    testsupport::TempSandbox m_sandbox; // a fresh, signed-out user per test
    // Declared after the sandbox, so it is built later and destroyed earlier.
    testsupport::RequestEnvironment m_requests;
};

TEST_F(KXRequestManagerKrovTest, EachActionSendsTextParametersAndAnswersItsReplyClass)
{
    // The favourite actions are refused for a guest, so the table needs a user.
    logIn("10001");
    const struct {
        const char *desc;
        RequestCall call;
        QString api;
        QJsonObject params;
        QString replyClass; // empty: the reply map
        // The expected length of the reply's "data" list. Hero 101 has 25 strategies in pages of
        // ten: 10 from the start, 5 after 20, none after 30. The page 2147483647 is the largest
        // 32-bit integer and has to give an empty list as well.
        int items;
        int screened; // values replaced by the screening
    } cases[] = {
        {"strategy list, first page", krovTestStrategy("101", "0"), "topic.playlistwithimage",
         {{"id", "101"}, {"lastSort", "0"}, {"type", "10"}}, "VeskoFeedList", 10, 0},
        {"strategy list after 20 records", krovTestStrategy("101", "20"), "topic.playlistwithimage",
         {{"id", "101"}, {"lastSort", "20"}, {"type", "10"}}, "VeskoFeedList", 5, 0},
        {"strategy list past its end", krovTestStrategy("101", "30"), "topic.playlistwithimage",
         {{"id", "101"}, {"lastSort", "30"}, {"type", "10"}}, "VeskoFeedList", 0, 0},
        {"strategy list at the largest page", krovTestStrategy("101", "2147483647"), "topic.playlistwithimage",
         {{"id", "101"}, {"lastSort", "2147483647"}, {"type", "10"}}, "VeskoFeedList", 0, 0},
        {"strategy list, a \"<null>\" page goes out empty", krovTestStrategy("102", "<null>"),
         "topic.playlistwithimage", {{"id", "102"}, {"lastSort", ""}, {"type", "10"}}, "VeskoFeedList", 0, 1},
        {"favourite list, all at once", krovTestFavouriteList(), "itemfav.list",
         {{"itemType", "1000"}, {"queryAll", "1"}}, "", 0, 0},
        {"type 0 adds", krovTestFavourite("105", 0), "itemfav.add", {{"itemType", "1000"}, {"itemId", "105"}}, "",
         0, 0},
        {"type 1 deletes", krovTestFavourite("105", 1), "itemfav.delete",
         {{"itemType", "1000"}, {"itemId", "105"}}, "", 0, 0},
        {"free heroes", [](auto s, auto f) { return T::getHeroForFreeSuccess(s, f); }, "aroundthegame.herofree", {},
         "HeroFreeInfo", 2, 0},
        {"discounted heroes", [](auto s, auto f) { return T::getHeroDiscountSuccess(s, f); },
         "aroundthegame.herodiscount", {}, "HeroDiscountList", 5, 0},
        {"discounted skins", [](auto s, auto f) { return T::getHeroSkinDiscountSuccess(s, f); },
         "aroundthegame.heroskindiscount", {}, "SkinDiscountList", 6, 0},
    };
    // Taken from the application's own address, so the check does not depend on where the server
    // runs.
    const QString gamePath = QUrl(KXAppEngine::urlForGame()).path();
    for (const auto &c : cases) {
        // The server's record starts empty for each case; otherwise the count of one request below
        // would include earlier ones.
        DevServer::shared().reset();
        // Lives for one turn of the loop, so the messages counted at its end come from this call.
        LogCapture log;
        const RequestOutcome outcome = run(c.call);
        EXPECT_EQ(outcome.successes, 1) << c.desc << ": " << outcome.error.localizedDescription().toStdString();
        const QJsonArray sent = DevServer::shared().requests();
        ASSERT_EQ(sent.size(), 1) << c.desc;
        const QJsonObject request = sent.at(0).toObject();
        EXPECT_EQ(request.value("action").toString().toStdString(), c.api.toStdString()) << c.desc;
        // The whole parameter object is compared, so an additional parameter or a number in place
        // of a text fails.
        EXPECT_EQ(krovTestText(request.value("params")).toStdString(), krovTestText(c.params).toStdString())
            << c.desc;
        EXPECT_EQ(request.value("path").toString().toStdString(), gamePath.toStdString()) << c.desc;
        EXPECT_EQ(krovTestRecordClass(outcome).toStdString(), c.replyClass.toStdString()) << c.desc;
        // The free-hero reply reads its rows alone: its code waits in extrInfo.
        const QVariantMap envelope = c.replyClass == "HeroFreeInfo" ? outcome.reply.value("extrInfo").toMap()
                                                                    : outcome.reply;
        // toString accepts the code both as a number and as a text.
        EXPECT_EQ(envelope.value("code").toString(), "200") << c.desc;
        EXPECT_EQ(outcome.reply.value("data").toList().size(), c.items) << c.desc;
        // The message is logged once for each replaced value: once for the "<null>" page and not
        // at all for the other cases.
        EXPECT_EQ(log.all().count(kKrovTestScreened), c.screened) << c.desc;
    }

    // A null hero id is screened to "" and still sent; the server then refuses it.
    DevServer::shared().reset();
    LogCapture log;
    const RequestOutcome nullId = run(krovTestFavourite(QString(), 0));
    EXPECT_EQ(log.all().count(kKrovTestScreened), 1);
    const QList<QJsonObject> sent = DevServer::shared().requestsFor("itemfav.add");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(krovTestText(sent.at(0).value("params")),
              krovTestText(QJsonObject{{"itemType", "1000"}, {"itemId", ""}}));
    EXPECT_EQ(nullId.error.localizedDescription(), "缺少英雄编号");

    // Another method type names no action: nothing goes out, no block runs.
    DevServer::shared().reset();
    // Method type 2 neither adds nor deletes. The call does not start, so it goes through
    // runRequest and not through run(). The handle -1 marks it, and a caller waiting for a block
    // would get none.
    const RequestOutcome unknown = testsupport::runRequest(krovTestFavourite("105", 2));
    EXPECT_EQ(unknown.handle, -1);
    EXPECT_FALSE(unknown.done());
    EXPECT_EQ(DevServer::shared().requests().size(), 0);
}

TEST_F(KXRequestManagerKrovTest, FailuresReachTheFailureBlockWithTheStacksMessage)
{
    logIn("10001");
    const auto heroFree = [](KXSuccess s, KXFailure f) { return T::getHeroForFreeSuccess(s, f); };
    const struct {
        const char *desc;
        RequestCall call;
        QString action; // whose reply is replaced
        int status;
        QByteArray body;
        QByteArray contentType;
        // The expected text depends on how far the reply gets: no JSON gives the busy text, a
        // failing code gives the server's own message, and a failing code without a message gives
        // a general text.
        QString message;
    } cases[] = {
        {"a reply that is no JSON", heroFree, "aroundthegame.herofree", 200, "<html>busy</html>", "text/html",
         "服务器繁忙，请稍后再试"},
        {"a business code with the server's message", krovTestStrategy("101", "0"), "topic.playlistwithimage", 200,
         R"({"code":500,"message":"攻略暂不可用"})", "application/json", "攻略暂不可用"},
        {"a business code without a message", krovTestFavouriteList(), "itemfav.list", 200, R"({"code":403})",
         "application/json", "请求失败，请稍后重试"},
    };
    for (const auto &c : cases) {
        DevServer::shared().reset();
        DevServer::shared().setReply(c.action, c.status, c.body, c.contentType);
        const RequestOutcome outcome = run(c.call);
        EXPECT_EQ(outcome.successes, 0) << c.desc;
        EXPECT_EQ(outcome.error.localizedDescription().toStdString(), c.message.toStdString()) << c.desc;
        // One request per case shows that a failed call is not sent again.
        EXPECT_EQ(DevServer::shared().requestsFor(c.action).size(), 1) << c.desc;
    }

    // A refused connection: the game server's address on a port nobody listens on.
    const QByteArray deadBase = testsupport::refusingAddress().toUtf8();
    // The variable belongs to the whole process, so its value is kept and put back right after the
    // one call, before the expectations are checked.
    const QByteArray serverBase = qgetenv("KX_SERVER_BASE");
    qputenv("KX_SERVER_BASE", deadBase);
    const RequestOutcome refused = run(heroFree);
    qputenv("KX_SERVER_BASE", serverBase);
    EXPECT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error.localizedDescription(), "网络已断开，请连接后重试");
}

TEST_F(KXRequestManagerKrovTest, TheServerKeepsEachUsersFavouriteHeroesInOrder)
{
    // The sandbox starts signed out, so this runs as a guest.
    const RequestOutcome guest = run(krovTestFavourite("101", 0));
    EXPECT_EQ(guest.failures, 1) << "a guest has no favourites";
    EXPECT_EQ(guest.error.localizedDescription(), "请先登录");
    EXPECT_EQ(run(krovTestFavouriteList()).error.localizedDescription(), "请先登录");

    logIn("10001");
    // The second 112 succeeds like the others, but neither adds an entry nor moves the first one:
    // the list reads 112, 101, 103.
    for (const char *hero : {"112", "101", "112", "103"})
        EXPECT_EQ(run(krovTestFavourite(hero, 0)).successes, 1) << hero;
    EXPECT_EQ(krovTestTargetIds(run(krovTestFavouriteList())), (QStringList{"112", "101", "103"}))
        << "oldest first, a repeat kept once";
    EXPECT_EQ(run(krovTestFavourite("101", 1)).successes, 1);
    // Deleting is accepted for a hero who is not on the list, so a repeated delete is no failure.
    EXPECT_EQ(run(krovTestFavourite("999", 1)).successes, 1) << "taking back what is no favourite";
    EXPECT_EQ(krovTestTargetIds(run(krovTestFavouriteList())), (QStringList{"112", "103"}));

    // The same server now answers for another user. Success and the empty list are checked
    // separately, because a failed request would give an empty list too.
    logIn("10002");
    const RequestOutcome other = run(krovTestFavouriteList());
    EXPECT_EQ(other.successes, 1);
    EXPECT_TRUE(krovTestTargetIds(other).isEmpty()) << "another user's favourites are their own";

    // Only heroes are kept: the server refuses another item type.
    const QJsonObject otherType =
        QJsonDocument::fromJson(DevServer::shared().post("/api/itemfav.list", "userId=10001&params[itemType]=7"))
            .object();
    // The client's favourite actions send itemType 1000, so type 7 has to be posted by hand. The
    // refusal is read from the code in the body.
    EXPECT_EQ(otherType.value("code").toInt(), 400);
    EXPECT_EQ(otherType.value("message").toString(), "不支持的收藏类型：7");
}

TEST_F(KXRequestManagerKrovTest, AHerosStrategyListPagesByTheCountAlreadyShown)
{
    QStringList ids;
    QList<std::shared_ptr<VeskoFeedListData>> items;
    // The page is the count of strategies already shown, not a page number. The four requests
    // bring 10, 10, 5 and 0 items, and 25 is the first count with nothing after it.
    for (const char *page : {"0", "10", "20", "25"}) {
        // The cast gives null when the request failed or answered another class; the assertion
        // then stops before the list is read.
        const auto list = std::dynamic_pointer_cast<VeskoFeedList>(run(krovTestStrategy("101", page)).record);
        ASSERT_TRUE(list) << page;
        for (const auto &item : list->data.records()) {
            ids << item->id;
            items << item;
        }
    }
    EXPECT_EQ(ids.size(), 25);
    // A set drops repeats, so it reaches 25 only if no id came twice.
    EXPECT_EQ(QSet<QString>(ids.cbegin(), ids.cend()).size(), 25) << "no item on two pages";

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // An empty count and a count of "0" are different replies and are counted apart. The checks
    // after the loop make sure that the server's list contains both.
    int videos = 0, emptyCounts = 0, zeroCounts = 0, future = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto &item = items.at(i);
        // Comparing the two conditions works in both directions: the first two items have to be
        // pinned, and no later one may be.
        EXPECT_EQ(item->sticky_type != "0", i < 2) << "pinned first: " << i;
        videos += item->media_type == "2";
        emptyCounts += item->comment_count.isEmpty() || item->good_count.isEmpty();
        zeroCounts += item->comment_count == "0" || item->good_count == "0";
        // A text that is no number becomes 0 and then fails the check on the distance from now.
        const qint64 published = item->publish_time.toLongLong();
        future += published > now;
        // The distance counts in both directions, up to seven days or 604800 seconds, because one
        // item is dated in the future.
        EXPECT_LT(std::abs(published - now), 7 * 24 * 3600) << "published relative to now: " << i;
    }
    EXPECT_GT(videos, 0);
    EXPECT_GT(emptyCounts, 0);
    EXPECT_GT(zeroCounts, 0);
    EXPECT_EQ(future, 1);
    // A hero without strategies is a success with an empty record, not a failure, so the record
    // itself must exist.
    const auto none = std::dynamic_pointer_cast<VeskoFeedList>(run(krovTestStrategy("102", "0")).record);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->data.records().empty()) << "a hero without strategies";
}

} // namespace
