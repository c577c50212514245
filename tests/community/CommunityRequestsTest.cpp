// The community's request wrappers against the development server: what
// each one sends, the reply class it answers, the local refusals that send
// nothing, and the response cache that answers some of them and is dropped
// by the screens' ids.
#include "community/model/FeedDetailDynamicTopic.h"
#include "community/model/KXRequestManager+Community.h"

#include "network/KBaseContent.h"
#include "network/KXURLCache.h"

#include "core/KXAppEngine.h"
#include "core/LogCapture.h"
#include "core/QStringPrinter.h"

#include "foundation/Reachability.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "../network/RequestOutcome.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::DevServer;
using testsupport::RequestCall;
using testsupport::RequestOutcome;
namespace T = KXRequestManagerTemp;

// The line logged when a parameter that isn't usable text is replaced by an empty one. The tests
// count it to learn how many parameters of a call were replaced.
const QString kCommunityRequestsScreened = QStringLiteral("参数有误，已自动替换,请检查");

// Prints a value inside a one-item array, as a JSON document can't have a bare value at its root.
// Texts and numbers stay apart, and an object's keys come out sorted. An undefined value prints
// the same whether it was written in a table or came from looking up a missing key.
QString communityRequestsText(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// The class name tells which kind of record a reply was read into. An outcome without a record
// gives an empty name, which is how a table says that only the reply map is expected.
QString communityRequestsClass(const RequestOutcome &outcome)
{
    return outcome.record ? outcome.record->recordFields().className() : QString();
}

class CommunityRequestsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(m_requests.setUp()); }
    void TearDown() override { m_requests.tearDown(); }

    // The one request the call sent, or an empty object (with a failure).
    static QJsonObject onlyRequest(const char *desc)
    {
        // Not a fatal check, since GoogleTest allows those only in functions that return nothing.
        // With no request the empty object makes the caller's comparisons fail instead of reading
        // past the end of the array.
        const QJsonArray sent = DevServer::shared().requests();
        EXPECT_EQ(sent.size(), 1) << desc;
        return sent.isEmpty() ? QJsonObject() : sent.at(0).toObject();
    }

private:
    testsupport::TempSandbox m_sandbox;
    testsupport::RequestEnvironment m_requests;
};

// Runs a table of calls, one wrapper or variant per case, and compares what the server recorded
// with the expected action, parameters and version. The reply's class and the number of replaced
// parameters are checked in the same pass, so a new wrapper needs just a new entry.
TEST_F(CommunityRequestsTest, EachActionSendsItsParametersAsText)
{
    // A QVariant holding a number where the wrappers want text. It goes out as an empty text, not
    // as "12", and counts as one replacement.
    const QVariant number(12);
    const QString null;
    // A missing value and a value of the wrong type are treated alike. In "the square, missing
    // filters" a null, the text "<null>" and a number become three empty parameters, hence
    // screened is 3. A page size for a topic is checked but not sent: 20 appears nowhere in the
    // parameters, yet a null one still counts as 1. An empty text passed on purpose, like the last
    // id of a search, counts as 0.
    const struct {
        const char *desc;
        RequestCall call;
        QString api;
        QJsonObject params;
        QString apiVersion;
        QString replyClass; // "" the reply map, "-" answered by another area's sample
        int screened;
    } cases[] = {
        {"tags", [](auto s, auto f) { return T::tag_listWithSuccess(s, f); }, "tag.list",
         {{"alias", "topic_category"}}, "v1", "VZTopicTagList", 0},
        {"a tag's posts", [](auto s, auto f) { return T::topic_listWithTag_id("5", "", s, f); }, "topic.list",
         {{"tag_id", "5"}, {"last_id", ""}}, "v1", "VZFeedList", 0},
        {"recommended, a number as the tag", [&](auto s, auto f) { return T::topic_listRecommendWithTag_id(number, "20", s, f); },
         "recommend.list", {{"tagId", ""}, {"lastId", "20"}}, "v1", "VZFeedList", 1},
        {"the older square", [](auto s, auto f) { return T::square_listWithTag_id("0", "0", s, f); }, "square.list",
         {{"tagId", "0"}, {"lastId", "0"}}, "v1", "VZFeedList", 0},
        {"floors, version 2", [](auto s, auto f) { return T::post_listWithTopic_id("5001", "0", "3", "1", s, f); },
         "post.list", {{"topicId", "5001"}, {"type", "0"}, {"lastFloor", "3"}, {"includeLast", "1"}}, "v2",
         "VZFeedDetail", 0},
        {"counters", [](auto s, auto f) { return T::topic_GetdynamicId("5001", s, f); }, "topic.getdynamic",
         {{"topicId", "5001"}}, "v1", "VZDynamicData", 0},
        {"a post", [](auto s, auto f) { return T::topic_GetId("7", s, f); }, "topic.get", {{"id", "7"}}, "v1",
         "VZFeedDetailTopic", 0},
        {"a post for the web", [](auto s, auto f) { return T::topic_GetId("7", true, s, f); }, "topic.get",
         {{"id", "7"}, {"webview", "1"}}, "v1", "VZFeedDetailTopic", 0},
        {"a post not for the web", [](auto s, auto f) { return T::topic_GetId("<null>", false, s, f); }, "topic.get",
         {{"id", ""}, {"webview", "0"}}, "v1", "-", 1},
        {"floors only, version 1", [](auto s, auto f) { return T::post_ListOnlyTopicId("5001", "0", "3", "1", s, f); },
         "post.listonly", {{"topicId", "5001"}, {"type", "0"}, {"lastFloor", "3"}, {"includeLast", "1"}}, "v1", "-",
         0},
        {"sub-comments, no page size", [&](auto s, auto f) { return T::post_commentsWithPost_id("41", "0", "0", null, s, f); },
         "dynamic.getchildrencommentslist", {{"commentId", "41"}, {"sort", "0"}, {"getBefore", "0"}, {"pageSize", ""}},
         "v1", "-", 1},
        {"search", [](auto s, auto f) { return T::topic_searchWithKeyword("出装", "", s, f); }, "topic.search",
         {{"keyword", "出装"}, {"last_id", ""}}, "v1", "VZFeedList", 0},
        {"favourite", [](auto s, auto f) { return T::favTopicWithType("0", "77", 0, s, f); }, "userfav.add",
         {{"target_type", "0"}, {"target_id", "77"}}, "v1", "-", 0},
        {"favourite taken back", [](auto s, auto f) { return T::favTopicWithType("0", "77", 1, s, f); },
         "userfav.delete", {{"target_type", "0"}, {"target_id", "77"}}, "v1", "-", 0},
        {"the square",
         [](auto s, auto f) { return T::FeedListDynamicTopicid("0", "0", "0", "0", "0", s, f); }, "dynamic.getlist",
         {{"dynamicTopicId", "0"}, {"gender", "0"}, {"serviceAreaId", "0"}, {"rankType", "0"}, {"sort", "0"}}, "v1",
         "NewFeedList", 0},
        {"the square, missing filters",
         [&](auto s, auto f) { return T::FeedListDynamicTopicid("301", null, "<null>", number, "40", s, f); },
         "dynamic.getlist",
         {{"dynamicTopicId", "301"}, {"gender", ""}, {"serviceAreaId", ""}, {"rankType", ""}, {"sort", "40"}}, "v1",
         "NewFeedList", 3},
        {"a user's posts", [](auto s, auto f) { return T::userDynamicListWithUserId("10001", "0", s, f); },
         "dynamic.userdynamiclist", {{"userId", "10001"}, {"sort", "0"}}, "v1", "NewFeedList", 0},
        {"a post, saving traffic", [](auto s, auto f) { return T::FeedDynamicGetTopicid("5001", true, s, f); },
         "dynamic.getbyid", {{"id", "5001"}, {"is_economize", "1"}}, "v1", "-", 0},
        {"a post, not saving", [](auto s, auto f) { return T::FeedDynamicGetTopicid("5001", false, s, f); },
         "dynamic.getbyid", {{"id", "5001"}, {"is_economize", "0"}}, "v1", "-", 0},
        {"a post's floors",
         [](auto s, auto f) { return T::FeedDynamicGetcommentsListTopic("5001", "1", "2", "0", s, f); },
         "dynamic.getcommentslist", {{"dynamicId", "5001"}, {"type", "1"}, {"sort", "2"}, {"includeLast", "0"}}, "v1",
         "-", 0},
        {"a floor's replies",
         [](auto s, auto f) { return T::FeedDynamicGetSecondListCommentId("41", "9", "0", "10", s, f); },
         "dynamic.getchildrencommentslist", {{"commentId", "41"}, {"sort", "9"}, {"getBefore", "0"}, {"pageSize", "10"}},
         "v1", "-", 0},
        {"front topics", [](auto s, auto f) { return T::FeedListDynamicBannerTopicid("", "", s, f); },
         "dynamic.getfrontdynamictopic", {{"dynamicTopicId", ""}, {"sort", ""}}, "v1", "FeedDynamicTopic", 0},
        {"hot posts", [](auto s, auto f) { return T::FeedDetailDynamicGetHotListTopicid("301", "", s, f); },
         "dynamic.gethotlist", {{"dynamicTopicId", "301"}, {"sort", ""}}, "v1", "NewFeedList", 0},
        {"hot topics", [](auto s, auto f) { return T::hotDynamicTopicListWithPage("1", s, f); },
         "dynamic.gethotdynamictopic", {{"page", "1"}}, "v1", "HotDynamicTopic", 0},
        {"a topic, a page size", [](auto s, auto f) { return T::FeedDetailDynamicTopicById("301", "1", "2", "3", "20", s, f); },
         "dynamic.getdynamictopicbyid", {{"id", "301"}, {"gender", "1"}, {"serviceAreaId", "2"}, {"rankType", "3"}},
         "v1", "FeedDetailDynamicTopic", 0},
        {"a topic, no page size", [&](auto s, auto f) { return T::FeedDetailDynamicTopicById("302", "0", "0", "0", null, s, f); },
         "dynamic.getdynamictopicbyid", {{"id", "302"}, {"gender", "0"}, {"serviceAreaId", "0"}, {"rankType", "0"}},
         "v1", "FeedDetailDynamicTopic", 1},
    };
    const QString gamePath = QUrl(KXAppEngine::urlForGame()).path();
    for (const auto &c : cases) {
        // Forgets the requests recorded so far but not the replies cached by the application. A
        // case that repeats an earlier cached call could therefore be answered without sending
        // anything and fail the check for one request; the two topic cases at the end use
        // different ids, 301 and 302.
        DevServer::shared().reset();
        // Opened anew for each case and before the call, so that the count below holds only the
        // replacements this call made.
        LogCapture log;
        // Returns once the call has ended, so the request is already recorded when it is looked up
        // next.
        const RequestOutcome outcome = testsupport::runStartedRequest(c.call);
        const QJsonObject request = onlyRequest(c.desc);
        EXPECT_EQ(request.value("action").toString(), c.api) << c.desc;
        EXPECT_EQ(communityRequestsText(request.value("params")), communityRequestsText(c.params)) << c.desc;
        // The version belongs to the single wrapper: fetching floors with post.list goes out as
        // "v2", while post.listonly, with the same parameters, stays at "v1".
        EXPECT_EQ(request.value("fields").toObject().value("apiVersion").toString(), c.apiVersion) << c.desc;
        EXPECT_EQ(request.value("path").toString(), gamePath) << c.desc;
        EXPECT_EQ(log.all().count(kCommunityRequestsScreened), c.screened) << c.desc;
        // Cases marked "-" are checked only for what they send; whether their call succeeds
        // doesn't matter here.
        if (c.replyClass != "-") {
            EXPECT_EQ(outcome.successes, 1) << c.desc << ": " << outcome.error.localizedDescription().toStdString();
            EXPECT_EQ(communityRequestsClass(outcome), c.replyClass) << c.desc;
        }
    }
}

// Sends the same comment without and with pictures. The picture ids are the one parameter here
// that travels as a list; with none, the key must be left out, not sent empty.
TEST_F(CommunityRequestsTest, ACommentsPicturesGoAsAListThatMayBeEmpty)
{
    const struct {
        const char *desc;
        QStringList imageIds;
        QJsonValue sent; // undefined: no field at all
    } cases[] = {
        {"no pictures", {}, QJsonValue(QJsonValue::Undefined)},
        {"two pictures", {"11", "12"}, QJsonArray{"11", "12"}},
    };
    for (const auto &c : cases) {
        DevServer::shared().reset();
        testsupport::runStartedRequest([&](auto s, auto f) {
            return T::FeeddCommentAddWithId("5001", "好帖[微笑]", c.imageIds, "0", "10002", "", s, f);
        });
        const QJsonObject request = onlyRequest(c.desc);
        const QJsonObject params = request.value("params").toObject();
        EXPECT_EQ(request.value("action").toString(), "dynamic.commentadd") << c.desc;
        // Looking up a key that isn't there gives an undefined value, the same as the first case
        // expects, so both sides print alike. With two pictures both sides print [["11","12"]].
        EXPECT_EQ(communityRequestsText(params.value("imageIds")), communityRequestsText(c.sent)) << c.desc;
        EXPECT_EQ(params.value("parent_id").toString(), "0") << c.desc;
        EXPECT_EQ(params.value("to_user_id").toString(), "10002") << c.desc;
        EXPECT_EQ(params.value("to_post_id").toString(), "") << c.desc;
        EXPECT_EQ(params.value("content").toString(), "好帖[微笑]") << c.desc;
        // Looks at the raw form fields too, where a list appears under names starting with
        // "params[imageIds]". The condition is true only when such a field turns up although no
        // picture was given; with pictures it is false for any field.
        for (const QString &field : request.value("fields").toObject().keys())
            EXPECT_EQ(field.startsWith("params[imageIds]") && c.imageIds.isEmpty(), false) << c.desc;
    }
}

// These calls are refused before a request is made. The caller still gets the usual failure block,
// exactly once and before the call returns, so code after the call must be ready for a failure
// that has already been handled.
TEST_F(CommunityRequestsTest, RefusedCallsFailAtOnceAndSendNothing)
{
    const struct {
        const char *desc;
        RequestCall call;
        QString message;
    } cases[] = {
        {"an empty keyword", [](auto s, auto f) { return T::topic_searchWithKeyword("", "", s, f); }, "关键字不能为空"},
        {"a number as the keyword", [](auto s, auto f) { return T::topic_searchWithKeyword(7, "", s, f); },
         "关键字不能为空"},
        {"no keyword", [](auto s, auto f) { return T::topic_searchWithKeyword(QVariant(), "3", s, f); },
         "关键字不能为空"},
        {"a favourite action that is neither 0 nor 1",
         [](auto s, auto f) { return T::favTopicWithType("0", "77", 2, s, f); }, "未知的收藏操作"},
    };
    for (const auto &c : cases) {
        DevServer::shared().reset();
        // Starts at -1, a count that can't occur, so it can't be mistaken for a real reading.
        int failuresBeforeReturn = -1;
        int failures = 0;
        fnd::Error error;
        int handle = 0;
        // Called directly, not through runStartedRequest(), because the moment at which the
        // failure arrives is itself under test.
        const int returned = c.call([](const KXResponse &, int) { ADD_FAILURE() << "no success"; },
                                    [&](const fnd::Error &e, int h) {
                                        ++failures;
                                        error = e;
                                        handle = h;
                                    });
        // Read straight after the return and before events are handled: 1 here means that the
        // failure block ran inside the call.
        failuresBeforeReturn = failures;
        // Lets the event loop run for 50 ms, so that a second failure or a request sent late would
        // show in the checks below.
        QTest::qWait(50);
        // No request was started, so there is no handle: -1 is both returned and passed to the
        // failure block.
        EXPECT_EQ(returned, -1) << c.desc;
        EXPECT_EQ(failuresBeforeReturn, 1) << c.desc;
        EXPECT_EQ(failures, 1) << c.desc;
        EXPECT_EQ(handle, -1) << c.desc;
        EXPECT_EQ(error.domain(), "local") << c.desc;
        EXPECT_EQ(error.code(), -1) << c.desc;
        EXPECT_EQ(error.userInfo().value("message").toString(), c.message) << c.desc;
        EXPECT_EQ(DevServer::shared().requests().size(), 0) << c.desc;
    }
}

// The steps build on one another: fill the cache, read from it, try to clear it offline, clear one
// topic, then clear by action alone. After the single reset the server's counts only grow, so
// moving a step changes the numbers expected later.
TEST_F(CommunityRequestsTest, CachedRepliesAnswerWithoutATransferUntilDropped)
{
    const auto topic = [](const QString &id) {
        return [id](KXSuccess s, KXFailure f) { return T::FeedDetailDynamicTopicById(id, "0", "0", "0", "", s, f); };
    };
    const auto hotTopics = [](KXSuccess s, KXFailure f) { return T::hotDynamicTopicListWithPage("1", s, f); };
    // Counts the requests for one action since the server was last reset.
    const auto sent = [](const QString &api) { return DevServer::shared().requestsFor(api).size(); };

    // Two topics and one list of hot topics are fetched for real, which stores their replies for
    // the steps below.
    for (const char *id : {"301", "302"})
        EXPECT_EQ(testsupport::runStartedRequest(topic(id)).successes, 1) << id;
    EXPECT_EQ(testsupport::runStartedRequest(hotTopics).successes, 1);
    // The server forgets these requests while the stored replies stay, so from here on any count
    // above 0 is a new transfer.
    DevServer::shared().reset();

    // Stored: answered again as the same class, with nothing sent.
    const RequestOutcome again = testsupport::runStartedRequest(topic("301"));
    // Must hold before the cast below, because static_pointer_cast doesn't check the type at run
    // time.
    ASSERT_EQ(communityRequestsClass(again), "FeedDetailDynamicTopic");
    const auto stored = std::static_pointer_cast<FeedDetailDynamicTopic>(again.record);
    EXPECT_EQ(stored->data->id, "301");
    EXPECT_GT(stored->data->list.size(), 0);
    ASSERT_NE(stored->data->list.recordAt(0), nullptr);
    // The laid-out text has to be there on a record read from the cache as well; otherwise a
    // cached topic would show posts without their text.
    EXPECT_FALSE(stored->data->list.recordAt(0)->attString.isEmpty()) << "laid out again when read back";
    EXPECT_EQ(testsupport::runStartedRequest(hotTopics).successes, 1);
    EXPECT_EQ(DevServer::shared().requests().size(), 0);

    // Offline nothing is dropped.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    // Would drop topic 301 if the network were reachable. Offline the stored reply is kept, since
    // it couldn't be fetched again.
    KXURLCache::clearCacheWithParam({{"api", "dynamic.getdynamictopicbyid"}, {"id", "301"}});
    // Set back before the next call, so that its being answered without a transfer is due to the
    // kept reply and not to the missing network.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    testsupport::runStartedRequest(topic("301"));
    EXPECT_EQ(sent("dynamic.getdynamictopicbyid"), 0);

    // Dropped by the topic's id: that topic goes out again, the other does
    // not — unless its file's name holds "301" by chance, in the digest that
    // starts every name (a name is matched as a whole).
    const QStringList names = QDir(KXURLCache::shareInstache().path()).entryList(QDir::Files);
    // A stored file's name ends with the action followed by the id, after the digest, so this
    // ending finds topic 302 whatever its digest is.
    const auto otherName = std::find_if(names.cbegin(), names.cend(), [](const QString &name) {
        return name.endsWith(QLatin1String("dynamic.getdynamictopicbyid302"));
    });
    ASSERT_NE(otherName, names.cend());
    // A digest containing 301, as in "9f301c", would make the clear for topic 301 take the file of
    // topic 302 along. Working this out first keeps the expected count right in either case.
    const bool otherMatches = otherName->contains(QLatin1String("301"));
    KXURLCache::clearCacheWithParam({{"api", "dynamic.getdynamictopicbyid"}, {"id", "301"}});
    // Topic 301 is asked for first, so it is the first request recorded even when both go out.
    testsupport::runStartedRequest(topic("301"));
    testsupport::runStartedRequest(topic("302"));
    const QList<QJsonObject> topics = DevServer::shared().requestsFor("dynamic.getdynamictopicbyid");
    // One request when only 301 was dropped, two when the digest of 302 matched as well.
    ASSERT_EQ(topics.size(), otherMatches ? 2 : 1);
    EXPECT_EQ(topics.first().value("params").toObject().value("id").toString(), "301");

    // Without an id the action alone selects what is dropped.
    KXURLCache::clearCacheWithParam({{"api", "dynamic.gethotdynamictopic"}});
    testsupport::runStartedRequest(hotTopics);
    // Exactly one since the reset: the earlier call for hot topics was answered from the cache and
    // added nothing.
    EXPECT_EQ(sent("dynamic.gethotdynamictopic"), 1);
}

} // namespace
