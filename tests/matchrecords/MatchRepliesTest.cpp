// The match replies as the request stack parses them: canned replies of the
// development server read through the match wrappers into their records.
#include "match/model/CompetitionsMatchDetail.h"
#include "match/model/GameScheduleList.h"
#include "match/model/KXRequestManager+Games2.h"
#include "match/model/MatchListData.h"
#include "match/model/PlayerListData.h"
#include "match/model/TeamListData.h"

#include "../core/QStringPrinter.h"
#include "../network/RequestOutcome.h"

#include "support/DevServer.h"
#include "support/TempSandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testsupport::DevServer;
namespace M = KXRequestManagerGames2;

class MatchRepliesTest : public ::testing::Test {
protected:
    // A fatal failure inside the helper would only leave the helper; the macro makes SetUp stop as
    // well, and the test body is then not run.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(m_requests.setUp()); }
    void TearDown() override { m_requests.tearDown(); }

    // The first match row of a schedule reply whose one day holds `row`.
    static std::shared_ptr<GameScheduleListDataListMatch> scheduleRow(const QByteArray &row)
    {
        // The row is spliced into the reply as raw JSON, so a case can send a field with the wrong
        // type or leave it out. The text passed in must itself be valid JSON.
        DevServer::shared().setReply("competition.schedules", 200,
                                     R"({"code":200,"message":"","data":{"direction":"old","list":[{"title":"今天",)"
                                     R"("is_current":true,"match":[)" + row + "]}]}}");
        const auto outcome = testsupport::runStartedRequest(
            [](auto s, auto f) { return M::getScheduleListByCid("11", "old", "", "0", "0", s, f); });
        auto reply = std::dynamic_pointer_cast<GameScheduleList>(outcome.record);
        EXPECT_TRUE(reply) << "a GameScheduleList";
        // The failed expectation does not stop the function, so a null is returned here before the
        // record is used. Callers assert on the result.
        if (!reply || !reply->data)
            return nullptr;
        auto day = reply->data->list.recordAt(0);
        EXPECT_TRUE(day) << "one day";
        return day ? day->match.recordAt(0) : nullptr;
    }

    static std::shared_ptr<CompetitionsMatchDetailData> matchDetail(const QByteArray &data)
    {
        // The argument becomes the whole value of "data", so it may be an object, a list, a quoted
        // text or null.
        DevServer::shared().setReply("competition.match", 200, R"({"code":200,"message":"","data":)" + data + "}");
        const auto outcome = testsupport::runStartedRequest(
            [](auto s, auto f) { return M::getItems_GaveEventcommentsWithID("3101", s, f); });
        auto reply = std::dynamic_pointer_cast<CompetitionsMatchDetail>(outcome.record);
        EXPECT_TRUE(reply) << "a CompetitionsMatchDetail";
        // Null here means that the reply had another type or that it holds no data record; only
        // the first is reported as a failure at this point.
        return reply ? reply->data : nullptr;
    }

private:
    testsupport::TempSandbox m_sandbox;
    testsupport::RequestEnvironment m_requests;
};

} // namespace

TEST_F(MatchRepliesTest, ScheduleRowsHoldTextAndAlwaysTheirNestedParts)
{
    // Each case sends one odd field and checks how it is read. Numbers and booleans become text,
    // so true reads as "1", while a missing or mistyped nested part still leaves an object or list
    // that can be used.
    const struct {
        const char *desc;
        QByteArray row;
        std::function<void(const GameScheduleListDataListMatch &)> check;
    } cases[] = {
        {"a JSON number as timestamp", R"({"match_id":"9","timestamp":1462705200})",
         [](const auto &m) { EXPECT_EQ(m.timestamp, "1462705200"); }},
        {"status true", R"({"match_id":"9","status":true})", [](const auto &m) { EXPECT_EQ(m.status, "1"); }},
        {"status false", R"({"match_id":"9","status":false})", [](const auto &m) { EXPECT_EQ(m.status, "0"); }},
        {"no competitions: a record whose fields are unset",
         R"({"match_id":"9"})",
         [](const auto &m) {
             // A fatal assertion returns from the lambda only. That is enough to keep the lines
             // below from using a null pointer, and the loop goes on with the next case.
             ASSERT_TRUE(m.competitions);
             EXPECT_TRUE(m.competitions->comp_id.isNull());
             EXPECT_TRUE(m.competitions->name.isNull());
             EXPECT_TRUE(m.competitions->phase.isNull());
         }},
        {"competitions as text: unset as well", R"({"match_id":"9","competitions":"春季赛"})",
         [](const auto &m) {
             // Text where an object belongs gives the same result as no value at all: the record
             // exists and its fields are unset.
             ASSERT_TRUE(m.competitions);
             EXPECT_TRUE(m.competitions->name.isNull());
         }},
        {"competitions given, a missing phase is empty, not unset",
         R"({"match_id":"9","competitions":{"comp_id":11,"name":"春季赛"}})",
         [](const auto &m) {
             ASSERT_TRUE(m.competitions);
             EXPECT_EQ(m.competitions->comp_id, "11");
             EXPECT_EQ(m.competitions->name, "春季赛");
             // A null QString also compares equal to "", so the comparison alone could not tell an
             // empty field from an unset one. The null check makes that difference.
             EXPECT_FALSE(m.competitions->phase.isNull());
             EXPECT_EQ(m.competitions->phase, "");
         }},
        {"teams an object: an empty list", R"({"match_id":"9","teams":{"name":"晨曦"}})",
         [](const auto &m) {
             // The list has to exist and be empty: a single object is not taken as a list of one
             // team.
             EXPECT_FALSE(m.teams.isNull());
             EXPECT_EQ(m.teams.size(), 0);
         }},
        {"teams text: an empty list", R"({"match_id":"9","teams":"晨曦 vs 怒潮"})",
         [](const auto &m) {
             EXPECT_FALSE(m.teams.isNull());
             EXPECT_EQ(m.teams.size(), 0);
         }},
        {"no teams: an empty list", R"({"match_id":"9"})", [](const auto &m) {
             EXPECT_FALSE(m.teams.isNull());
             EXPECT_EQ(m.teams.size(), 0);
         }},
        {"team names null and (null) are empty, a score a number's text",
         R"J({"match_id":"9","teams":[{"name":"null","score":3},{"name":"(null)","score":"0"},{"name":"晨曦"}]})J",
         [](const auto &m) {
             // The texts "null" and "(null)" count as no name, whereas the number 3 is kept as
             // "3". All three teams stay in the list, including the one without a score.
             const auto teams = m.teams.records();
             ASSERT_EQ(teams.size(), 3u);
             EXPECT_EQ(teams[0]->name, "");
             EXPECT_FALSE(teams[0]->name.isNull());
             EXPECT_EQ(teams[0]->score, "3");
             EXPECT_EQ(teams[1]->name, "");
             EXPECT_EQ(teams[1]->score, "0");
             EXPECT_EQ(teams[2]->name, "晨曦");
         }},
        {"comments -1 stays as sent", R"({"match_id":"9","comments":-1})",
         [](const auto &m) { EXPECT_EQ(m.comments, "-1"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Clears the reply set by the case before, so each case starts from the server's own state
        // and then sets its own.
        DevServer::shared().reset();
        const auto row = scheduleRow(c.row);
        ASSERT_TRUE(row);
        // The id is "9" in each case, which shows that an odd value in one field does not cost the
        // row its other fields.
        EXPECT_EQ(row->match_id, "9");
        c.check(*row);
    }
}

TEST_F(MatchRepliesTest, AScheduleDayMarksItsCurrentDayAndKeepsTheEnvelope)
{
    // The day marks come once as the number 0 and once as the text "1", and both must read as
    // text. The first day has three entries with a null in the middle; the second has none.
    DevServer::shared().setReply(
        "competition.schedules", 200,
        R"({"code":200,"message":"好","list_size":2,"data":{"direction":"new","list":[)"
        R"({"title":"昨天","is_current":0,"match":[{"match_id":"1"},null,{"match_id":"2"}]},)"
        R"({"title":"今天","is_current":"1","match":[]}]}})");
    const auto outcome = testsupport::runStartedRequest(
        [](auto s, auto f) { return M::getScheduleListByCid("0", "new", "1462705200", "0", "0", s, f); });
    const auto reply = std::dynamic_pointer_cast<GameScheduleList>(outcome.record);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->code, "200");
    EXPECT_EQ(reply->message, "好");
    EXPECT_EQ(reply->list_size, "2");
    ASSERT_TRUE(reply->data);
    EXPECT_EQ(reply->data->direction, "new");
    const auto days = reply->data->list.records();
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0]->is_current, "0");
    EXPECT_EQ(days[1]->is_current, "1");
    EXPECT_EQ(days[0]->match.size(), 2) << "the null between the rows is skipped";
    // Positions are counted after the null is dropped, so the third entry sent is found at index
    // 1.
    EXPECT_EQ(days[0]->match.recordAt(1)->match_id, "2");
    EXPECT_EQ(days[1]->match.size(), 0);
}

TEST_F(MatchRepliesTest, TheMatchDetailSkipsEmptySourcesAndReadsItsShareAndTeams)
{
    // The piece with the teams uses the raw string delimiter J because "(null)" contains a closing
    // parenthesis followed by a quote, which would end a plain raw string early.
    const auto detail = matchDetail(
        R"({"match_id":"3101","status":2,"timestamp":1462705200,"has_ding":false,)"
        R"("video_url":[{"video_id":"v1","tab_name":"直播","video_type":1,"show_status":0},null,)"
        R"({"video_id":"v2","tab_name":"回放","url":"","video_type":"2"}],)"
        R"J("teams":[{"id":1,"name":"晨曦","score":2},{"id":"2","name":"(null)","score":1}],)J"
        R"("share":{"title":"晨曦 vs 怒潮","url":"http://127.0.0.1/share"}})");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->status, "2");
    EXPECT_EQ(detail->timestamp, "1462705200");
    // A JSON false becomes the text "0", not an empty string.
    EXPECT_EQ(detail->has_ding, "0");
    const auto sources = detail->video_url.records();
    ASSERT_EQ(sources.size(), 2u) << "the null between the sources is skipped";
    EXPECT_EQ(sources[0]->video_id, "v1");
    EXPECT_EQ(sources[0]->video_type, "1");
    EXPECT_EQ(sources[0]->show_status, "0");
    EXPECT_TRUE(sources[0]->url == "") << "a missing address is empty text";
    EXPECT_EQ(sources[1]->tab_name, "回放");
    const auto teams = detail->teams.records();
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[0]->id, "1");
    // The name "(null)" is emptied in the detail's teams just as in the schedule's rows.
    EXPECT_EQ(teams[1]->name, "");
    ASSERT_TRUE(detail->share);
    EXPECT_EQ(detail->share->title, "晨曦 vs 怒潮");
    // The share object was sent without a description, and the missing field reads as empty text.
    EXPECT_EQ(detail->share->desc, "");
}

TEST_F(MatchRepliesTest, AMatchDetailThatIsNoObjectStillHasItsParts)
{
    // Three valid JSON values that are not objects. The reply around them is well formed, so the
    // request still succeeds and only the data record has nothing to read.
    const struct {
        const char *desc;
        QByteArray data;
    } cases[] = {{"data a list", "[1,2]"}, {"data text", R"("无")"}, {"data null", "null"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        DevServer::shared().reset();
        const auto detail = matchDetail(c.data);
        ASSERT_TRUE(detail) << "the reply always holds a data record";
        EXPECT_TRUE(detail->match_id.isNull());
        EXPECT_TRUE(detail->status.isNull());
        // This differs from a schedule row that lacks its competitions: there the row was an
        // object and the nested record was still made. Here the parent had no object, so code that
        // reads the share has to check the pointer first.
        EXPECT_FALSE(detail->share) << "a record built from no object leaves its nested parts unset too";
    }
}

TEST_F(MatchRepliesTest, TheServersMatchesReadIntoTheDetailRecord)
{
    // No reply is set in this test, so the values below come from the development server's own
    // record of match "3102".
    const auto outcome = testsupport::runStartedRequest(
        [](auto s, auto f) { return M::getItems_GaveEventcommentsWithID("3102", s, f); });
    const auto reply = std::dynamic_pointer_cast<CompetitionsMatchDetail>(outcome.record);
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->data);
    EXPECT_EQ(reply->data->match_id, "3102");
    EXPECT_EQ(reply->data->status, "1");
    EXPECT_EQ(reply->data->timestamp, "1462705200");
    EXPECT_EQ(reply->data->teams.size(), 2);
    // The size is checked first because the next line reads the source at index 0. That source
    // must carry an address.
    EXPECT_EQ(reply->data->video_url.size(), 1);
    EXPECT_FALSE(reply->data->video_url.recordAt(0)->url.isEmpty());
}
