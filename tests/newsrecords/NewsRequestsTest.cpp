// The news actions and the share report against the development server:
// what each one sends, the record it answers, and the failures it passes on.
#include "NewsRecordFixture.h"

#include "news/model/KXRequestManager+News.h"
#include "news/model/NewsDetail.h"
#include "news/model/NewsDynamic.h"
#include "news/model/NewsHotCommend.h"
#include "news/model/NewsHotCommentModel.h"
#include "news/model/NewsRecommend.h"

#include "community/model/VZFeedList.h"
#include "wallet/KXRequestManager+Task.h"

#include "network/KXRequestBlocks.h"
#include "network/KXRequestObject.h"

#include "core/KXAppEngine.h"

#include "foundation/Reachability.h"
#include "support/DevServer.h"
#include "../network/RequestOutcome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace {

using testsupport::DevServer;
using NewsRequestCall = testsupport::RequestCall;

using NewsRequestOutcome = testsupport::RequestOutcome;

// Adds the request environment to the record fixture. Parsing a comment reply renders it, so these
// tests need the theme and sandbox of the base as much as they need the server.
class NewsRequestsTest : public NewsRecordFixture {
protected:
    void SetUp() override
    {
        NewsRecordFixture::SetUp();
        // A fatal failure inside a helper leaves only that helper. The macro passes it on, so
        // SetUp ends here as well.
        ASSERT_NO_FATAL_FAILURE(m_requests.setUp());
    }
    void TearDown() override
    {
        // Taken down in reverse order, while the sandbox and theme that SetUp prepared first are
        // still there.
        m_requests.tearDown();
        NewsRecordFixture::TearDown();
    }

    // The tests read the outcome as soon as this returns: the success count, the error and the
    // record.
    static NewsRequestOutcome run(const NewsRequestCall &call) { return testsupport::runStartedRequest(call); }

    // The one request the server received for the action since the reset.
    static QJsonObject onlyRequestFor(const QString &action)
    {
        const QList<QJsonObject> sent = DevServer::shared().requestsFor(action);
        // EXPECT and not ASSERT, because the fatal form cannot be used in a function that returns
        // a value. With no request the caller gets an empty object, and its own comparisons then
        // fail without a crash.
        EXPECT_EQ(sent.size(), 1) << action.toStdString();
        return sent.isEmpty() ? QJsonObject() : sent.last();
    }

private:
    testsupport::RequestEnvironment m_requests;
};

// Gives null both when no record arrived and when it is of another type, so callers assert the
// result before using it.
template <class R>
std::shared_ptr<R> recordOf(const NewsRequestOutcome &outcome)
{
    return std::dynamic_pointer_cast<R>(outcome.record);
}

// The share report in the record form the table runs: its success takes no
// arguments and its failure a code, so both are handed on with the handle.
NewsRequestCall shareReport(const QString &type)
{
    // The type is captured by value because the returned call runs later, after the argument is
    // gone.
    return [type](KXSuccess success, KXFailure failure) {
        // The blocks have to pass on a handle that is known only once itemshareByType has
        // returned. They share this integer, which is filled in from the return value; a block
        // that ran before that would pass on 0.
        auto handle = std::make_shared<int>(0);
        *handle = KXRequestManagerTask::itemshareByType(
            type, [success, handle] { success(KXResponse(), *handle); },
            [failure, handle](int code, const QString &message) {
                // Wraps the bare code and message in an error, so the outcome has the same form as
                // for the other actions.
                failure(fnd::Error(QStringLiteral("report"), code, message), *handle);
            });
        return *handle;
    };
}

// QJsonDocument takes only an array or an object at the top, so the value is wrapped in an array;
// a missing one then reads as [null]. Keys are sorted by QJsonObject, which makes their order
// irrelevant, while "1" and 1 still differ.
QString newsRequestsText(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

} // namespace

// Runs each action once and compares the whole params object, so an extra key fails just like a
// missing or misspelt one.
TEST_F(NewsRequestsTest, EveryActionPostsExactlyItsKeysToTheGameServer)
{
    namespace T = KXRequestManagerTemp;
    // Parameters go out as text: true is sent as "1" and false as "0". A null id and the text
    // "<null>" both go out as "", and an empty value keeps its key instead of being left out.
    const struct {
        const char *desc;
        NewsRequestCall call;
        QString action;
        QJsonObject params;
    } cases[] = {
        {"detail, short form", [](auto s, auto f) { return T::getNewDetailWithNewsIdSuccessFailure("1001", s, f); },
         "news.getbyid", {{"id", "1001"}}},
        {"detail, a missing id goes out empty",
         [](auto s, auto f) { return T::getNewDetailWithNewsIdSuccessFailure(QString(), s, f); }, "news.getbyid",
         {{"id", ""}}},
        {"detail, long form as the detail screen sends it",
         [](auto s, auto f) { return T::getNewDetailWithNewsIdIsWebIsWiFiSuccessFailure("1001", true, false, s, f); },
         "news.getbyid", {{"id", "1001"}, {"webview", "1"}, {"is_economize", "0"}}},
        {"detail, long form with the flags the other way round",
         [](auto s, auto f) { return T::getNewDetailWithNewsIdIsWebIsWiFiSuccessFailure("1001", false, true, s, f); },
         "news.getbyid", {{"id", "1001"}, {"webview", "0"}, {"is_economize", "1"}}},
        {"detail, long form, \"<null>\" id",
         [](auto s, auto f) { return T::getNewDetailWithNewsIdIsWebIsWiFiSuccessFailure("<null>", true, true, s, f); },
         "news.getbyid", {{"id", ""}, {"webview", "1"}, {"is_economize", "1"}}},
        {"counters", [](auto s, auto f) { return T::getNewsDynamicWithId("1001", s, f); }, "news.getdynamic",
         {{"id", "1001"}}},
        {"related items", [](auto s, auto f) { return T::getRecommendNewsWithNewsId("1003", s, f); }, "news.getabout",
         {{"id", "1003"}}},
        {"hot comments", [](auto s, auto f) { return T::getHotCommendWithNewsId("1001", s, f); },
         "news.gethotcomment", {{"id", "1001"}}},
        {"top-level comment keeps an empty parentId",
         [](auto s, auto f) { return T::doPostWithNewsId("1001", QString(), "好文[顶]", s, f); }, "news.dopost",
         {{"topicId", "1001"}, {"parentId", ""}, {"content", "好文[顶]"}, {"apiVersion", "v2"}}},
        {"comment list page", [](auto s, auto f) { return T::getNewsCommentsListWithTopicId("1001", "-1001030", s, f); },
         "news.getposts", {{"topicId", "1001"}, {"lastId", "-1001030"}}},
        {"tag list", [](auto s, auto f) { return T::topic_listNewsWithTag_id("7", "<null>", s, f); }, "news.getlist",
         {{"tagId", "7"}, {"lastId", ""}}},
        {"floor list",
         [](auto s, auto f) { return T::getCommentsListWithTopicId("1001", "0", "40", "1", s, f); }, "post.listonly",
         {{"topicId", "1001"}, {"type", "0"}, {"lastFloor", "40"}, {"includeLast", "1"}}},
        {"share report", shareReport("info"), "taskcenter.itemshare", {{"type", "info"}}},
    };
    // All the actions, the share report included, must arrive at this one path.
    const QString gamePath = QUrl(KXAppEngine::urlForGame()).path();
    for (const auto &c : cases) {
        // Empties the request log, so the counts below concern this case alone.
        DevServer::shared().reset();
        // The outcome is ignored, since only what was sent matters here. Waiting for it still
        // ensures that the request has reached the server before the log is read.
        run(c.call);
        const QJsonObject sent = onlyRequestFor(c.action);
        EXPECT_EQ(newsRequestsText(sent.value("params")), newsRequestsText(c.params)) << c.desc;
        const QJsonObject fields = sent.value("fields").toObject();
        // The version in the envelope is separate from the one in params: a posted comment sends
        // "v2" among its params and still has "v1" here.
        EXPECT_EQ(fields.value("apiVersion").toString(), "v1") << c.desc << ": the envelope's own version";
        EXPECT_EQ(sent.value("path").toString(), gamePath) << c.desc;
        // Counts requests for every action, which the check on the single action above cannot do.
        EXPECT_EQ(DevServer::shared().requests().size(), 1) << c.desc << ": nothing else was sent";
    }
}

// Reads the development server's own sample data through each action. The ids, counts and texts
// expected here belong to that data, so a change to it has to be repeated in this test.
TEST_F(NewsRequestsTest, RepliesArriveAsTheirRecords)
{
    namespace T = KXRequestManagerTemp;
    const auto detail = recordOf<NewsDetail>(run([](auto s, auto f) {
        return T::getNewDetailWithNewsIdIsWebIsWiFiSuccessFailure("1003", true, false, s, f);
    }));
    // Checks the record before its data, so a failed cast stops the test without a null
    // dereference.
    ASSERT_TRUE(detail && detail->data);
    EXPECT_EQ(detail->data->id, "1003");
    const auto videos = detail->data->videos.records();
    ASSERT_EQ(videos.size(), 2u);
    EXPECT_EQ(videos[0]->source_site, "爱拍");
    EXPECT_TRUE(detail->data->content.contains("function nightModel")) << "the whole page for a web view";

    const auto locked = recordOf<NewsDetail>(
        run([](auto s, auto f) { return T::getNewDetailWithNewsIdSuccessFailure("1002", s, f); }));
    // Article 1002 is the locked one; the failure test below relies on the same article to have a
    // comment refused.
    ASSERT_TRUE(locked && locked->data);
    EXPECT_EQ(locked->data->is_lock, "1");

    const auto dynamic = recordOf<NewsDynamic>(run([](auto s, auto f) { return T::getNewsDynamicWithId("1001", s, f); }));
    ASSERT_TRUE(dynamic && dynamic->data);
    // The starting count. The posting test below expects one more.
    EXPECT_EQ(dynamic->data->comment_count, "45");

    const auto related =
        recordOf<NewsRecommend>(run([](auto s, auto f) { return T::getRecommendNewsWithNewsId("1001", s, f); }));
    ASSERT_TRUE(related);
    QStringList types;
    for (const auto &item : related->data.records())
        types << item->type;
    // One related item of each type, in the order sent; the list does not filter by type.
    EXPECT_EQ(types, QStringList({"0", "1", "2", "3"}));

    const auto page = recordOf<NewsHotCommentModel>(
        run([](auto s, auto f) { return T::getNewsCommentsListWithTopicId("1001", QString(), s, f); }));
    ASSERT_TRUE(page);
    const auto comments = page->data.records();
    // Asked for without a last id, the list gives its first page of twenty.
    ASSERT_EQ(comments.size(), 20u);
    EXPECT_EQ(comments[0]->id, "1001045");
    // Rendering happens during parsing, so the text is there before any view asks for it.
    EXPECT_FALSE(comments[0]->attString.string().isEmpty()) << "comments render while parsed";

    // The tag list is answered as a feed list, not as one of the news records.
    const auto posts = recordOf<VZFeedList>(run([](auto s, auto f) { return T::topic_listNewsWithTag_id("7", "", s, f); }));
    ASSERT_TRUE(posts);
    EXPECT_EQ(posts->data.records().size(), 20u);

    const auto floors = recordOf<NewsHotCommend>(
        run([](auto s, auto f) { return T::getCommentsListWithTopicId("1002", "0", "", "0", s, f); }));
    ASSERT_TRUE(floors);
    // The lock flag of article 1002 shows up here as well, on the envelope of its floor list.
    EXPECT_EQ(floors->is_lock, "1");
    EXPECT_EQ(floors->data.records().size(), 3u);
}

// The steps depend on each other: the comment is posted first, and the hot list and the counters
// are then read to see its effect on the server.
TEST_F(NewsRequestsTest, APostedCommentJoinsTheListsAndAnswersAsAComment)
{
    namespace T = KXRequestManagerTemp;
    const auto posted = recordOf<NewsHotCommentModel>(
        run([](auto s, auto f) { return T::doPostWithNewsId("1001", "1001045", "同意楼上", s, f); }));
    ASSERT_TRUE(posted);
    const auto answers = posted->data.records();
    // The answer to a post has the same record type as a comment list, with the new comment as its
    // only entry.
    ASSERT_EQ(answers.size(), 1u);
    const auto comment = answers[0];
    EXPECT_EQ(comment->content, "同意楼上");
    ASSERT_TRUE(comment->parent);
    EXPECT_EQ(comment->parent->id, "1001045") << "the answer quotes the comment it answers";

    const auto hot =
        recordOf<NewsHotCommentModel>(run([](auto s, auto f) { return T::getHotCommendWithNewsId("1001", s, f); }));
    ASSERT_TRUE(hot);
    const auto hotComments = hot->data.records();
    ASSERT_FALSE(hotComments.empty());
    // The new comment is expected at the head of the hot comments, recognised by the id the post
    // returned.
    EXPECT_EQ(hotComments[0]->id, comment->id);
    const auto dynamic = recordOf<NewsDynamic>(run([](auto s, auto f) { return T::getNewsDynamicWithId("1001", s, f); }));
    ASSERT_TRUE(dynamic && dynamic->data);
    // One more than the 45 the article starts with.
    EXPECT_EQ(dynamic->data->comment_count, "46");
}

// A refusal travels in the body of a reply that succeeded as far as HTTP is concerned. It must
// reach the failure block and never the success block.
TEST_F(NewsRequestsTest, BusinessFailuresReachTheFailureBlockWithTheServersMessage)
{
    // With a message the user sees the server's words; without one the client puts in its own
    // general text.
    const struct {
        const char *desc;
        QByteArray body;
        QString message;
    } cases[] = {
        {"403 with a message", R"({"code":403,"message":"评论已关闭"})", "评论已关闭"},
        {"403 without a message", R"({"code":403})", "请求失败，请稍后重试"},
    };
    for (const auto &c : cases) {
        // Also drops the prepared reply of the previous case. After the loop the same call lets
        // the server answer for itself again, without which the last check would get the general
        // text.
        DevServer::shared().reset();
        // The HTTP status is 200 and only the code in the body says 403.
        DevServer::shared().setReply("news.dopost", 200, c.body);
        const NewsRequestOutcome outcome = run([](auto s, auto f) {
            return KXRequestManagerTemp::doPostWithNewsId("1001", "", "x", s, f);
        });
        EXPECT_EQ(outcome.successes, 0) << c.desc;
        EXPECT_EQ(outcome.error.domain(), "BussinessErrorDoman") << c.desc;
        // Refusals are reported under the fixed code -2, so the 403 from the body is not what a
        // caller sees.
        EXPECT_EQ(outcome.error.code(), -2) << c.desc;
        EXPECT_EQ(outcome.error.localizedDescription(), c.message) << c.desc;
    }
    // The server's own refusals take the same way.
    DevServer::shared().reset();
    // No article has the id 999, so this message comes from the server's own lookup.
    const NewsRequestOutcome unknown = run(
        [](auto s, auto f) { return KXRequestManagerTemp::getNewDetailWithNewsIdSuccessFailure("999", s, f); });
    EXPECT_EQ(unknown.error.code(), -2);
    EXPECT_EQ(unknown.error.localizedDescription(), "该资讯不存在或已被删除");
    // Posts to the locked article and is refused by the server itself, with no reply prepared.
    const NewsRequestOutcome closed =
        run([](auto s, auto f) { return KXRequestManagerTemp::doPostWithNewsId("1002", "", "x", s, f); });
    EXPECT_EQ(closed.error.localizedDescription(), "评论已关闭");
}

// The report may be sent with nobody listening for its result, and the server must count it all
// the same.
TEST_F(NewsRequestsTest, AShareReportRunsWithoutBlocksAndIsCounted)
{
    const int handle = KXRequestManagerTask::itemshareByType("info", {}, {});
    // A positive handle shows that the request was started even without blocks.
    EXPECT_GT(handle, 0);
    // No block announces the end, so the server's log is polled for up to ten seconds. The wait
    // keeps the event loop running, which the request needs to go out.
    EXPECT_TRUE(QTest::qWaitFor([] { return DevServer::shared().requestsFor("taskcenter.itemshare").size() == 1; },
                                10000));
    const NewsRequestOutcome second = run(shareReport("info"));
    // Fatal, because the count below makes sense only once the second report has been accepted.
    ASSERT_EQ(second.successes, 1);
    const QJsonObject kept = QJsonDocument::fromJson(DevServer::shared().get("/api/devserver.itemshares")).object();
    // One report sent without blocks and one with them make two.
    EXPECT_EQ(kept.value("data").toArray().size(), 2);
}
