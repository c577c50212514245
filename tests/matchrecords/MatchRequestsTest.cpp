// The match wrappers against what the development server received: the
// action, the parameters (unset ones sent as empty text and logged), the
// filter lists without parameters, and the cheers the server keeps.
#include "match/model/KXRequestManager+Games2.h"
#include "match/model/MatchListData.h"
#include "match/model/PlayerListData.h"
#include "match/model/TeamListData.h"

#include "core/KXAppEngine.h"

#include "../core/LogCapture.h"
#include "../core/QStringPrinter.h"
#include "../network/RequestOutcome.h"

#include "support/DevServer.h"
#include "support/TempSandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using testsupport::DevServer;
using testsupport::RequestCall;
namespace M = KXRequestManagerGames2;

const QString kMatchScreened = QStringLiteral("参数有误，已自动替换,请检查");

QString matchJsonText(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

class MatchRequestsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(m_requests.setUp()); }
    void TearDown() override { m_requests.tearDown(); }

    static QJsonObject onlyRequest()
    {
        const QJsonArray sent = DevServer::shared().requests();
        EXPECT_EQ(sent.size(), 1);
        return sent.isEmpty() ? QJsonObject() : sent.at(0).toObject();
    }

private:
    testsupport::TempSandbox m_sandbox;
    testsupport::RequestEnvironment m_requests;
};

} // namespace

TEST_F(MatchRequestsTest, EachActionSendsItsParametersUnderItsKeys)
{
    const QString unset;
    const struct {
        const char *desc;
        RequestCall call;
        QString api;
        QJsonValue params; // undefined: no params at all
        int screened;
    } cases[] = {
        {"the match", [](auto s, auto f) { return M::getItems_GaveEventcommentsWithID("3101", s, f); },
         "competition.match", QJsonObject{{"match_id", "3101"}}, 0},
        {"the match, no id", [&](auto s, auto f) { return M::getItems_GaveEventcommentsWithID(unset, s, f); },
         "competition.match", QJsonObject{{"match_id", ""}}, 1},
        {"the match, a null marker", [](auto s, auto f) { return M::getItems_GaveEventcommentsWithID("<null>", s, f); },
         "competition.match", QJsonObject{{"match_id", ""}}, 1},
        {"a cheer", [](auto s, auto f) { return M::GameEventCompetitiondingWithID("3101", "2", s, f); },
         "competition.ding", QJsonObject{{"match_id", "3101"}, {"team_id", "2"}}, 0},
        {"a cheer without either id",
         [&](auto s, auto f) { return M::GameEventCompetitiondingWithID(unset, unset, s, f); }, "competition.ding",
         QJsonObject{{"match_id", ""}, {"team_id", ""}}, 2},
        {"a schedule page",
         [](auto s, auto f) { return M::getScheduleListByCid("11", "old", "1462705200", "21", "31", s, f); },
         "competition.schedules",
         QJsonObject{{"cid", "11"}, {"direction", "old"}, {"last_time", "1462705200"}, {"team_id", "21"},
                     {"player_id", "31"}},
         0},
        {"the bare schedule",
         [&](auto s, auto f) { return M::getScheduleListByCid(unset, "new", unset, unset, unset, s, f); },
         "competition.schedules",
         QJsonObject{{"cid", ""}, {"direction", "new"}, {"last_time", ""}, {"team_id", ""}, {"player_id", ""}}, 4},
        {"competitions", [](auto s, auto f) { return M::getMathWithToastView(nullptr, s, f); }, "competition.complist",
         QJsonValue(QJsonValue::Undefined), 0},
        {"teams", [](auto s, auto f) { return M::getCorpsWithToastView(nullptr, s, f); }, "competition.teamlist",
         QJsonValue(QJsonValue::Undefined), 0},
        {"players", [](auto s, auto f) { return M::getPlayerWithToastView(nullptr, s, f); }, "competition.playerlist",
         QJsonValue(QJsonValue::Undefined), 0},
    };
    const QString gamePath = QUrl(KXAppEngine::urlForGame()).path();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        DevServer::shared().reset();
        LogCapture log;
        testsupport::runStartedRequest(c.call);
        const QJsonObject request = onlyRequest();
        EXPECT_EQ(request.value("action").toString(), c.api);
        EXPECT_EQ(request.value("path").toString(), gamePath);
        // The server's log shows absent params as an empty object; the form
        // fields tell whether any were sent.
        EXPECT_EQ(matchJsonText(request.value("params")),
                  matchJsonText(c.params.isUndefined() ? QJsonObject() : c.params));
        EXPECT_EQ(log.all().count(kMatchScreened), c.screened);
        if (c.params.isUndefined()) {
            for (const QString &field : request.value("fields").toObject().keys())
                EXPECT_FALSE(field.startsWith("params")) << field.toStdString();
        }
    }
}

TEST_F(MatchRequestsTest, TheFilterListsReadIntoTheirItems)
{
    const auto competitions = std::dynamic_pointer_cast<MatchListData>(
        testsupport::runStartedRequest([](auto s, auto f) { return M::getMathWithToastView(nullptr, s, f); }).record);
    ASSERT_TRUE(competitions);
    EXPECT_EQ(competitions->code, "200");
    const auto cups = competitions->data.records();
    ASSERT_EQ(cups.size(), 4u);
    EXPECT_EQ(cups[0]->cid, "11");
    EXPECT_EQ(cups[0]->short_name, "春季赛");

    const auto teams = std::dynamic_pointer_cast<TeamListData>(
        testsupport::runStartedRequest([](auto s, auto f) { return M::getCorpsWithToastView(nullptr, s, f); }).record);
    ASSERT_TRUE(teams);
    const auto sides = teams->data.records();
    ASSERT_EQ(sides.size(), 6u);
    EXPECT_EQ(sides[1]->tid, "22");
    EXPECT_EQ(sides[1]->short_name, "怒潮");
    EXPECT_EQ(sides[5]->logo, "") << "the team without a logo";
    EXPECT_FALSE(sides[5]->logo.isNull());

    const auto players = std::dynamic_pointer_cast<PlayerListData>(
        testsupport::runStartedRequest([](auto s, auto f) { return M::getPlayerWithToastView(nullptr, s, f); }).record);
    ASSERT_TRUE(players);
    const auto people = players->data.records();
    ASSERT_EQ(people.size(), 5u);
    EXPECT_EQ(people[2]->pid, "33");
    EXPECT_EQ(people[2]->player_name, "夜行");
    EXPECT_EQ(people[2]->real_name, "张三");
}

TEST_F(MatchRequestsTest, CheersAreKeptPerSideAndAnswerTheReplyItself)
{
    const auto cheer = [](const QString &match, const QString &team) {
        return testsupport::runStartedRequest(
            [&](auto s, auto f) { return M::GameEventCompetitiondingWithID(match, team, s, f); });
    };
    EXPECT_EQ(cheer("3101", "1").data().value("ding").toInt(), 1);
    const auto second = cheer("3101", "1");
    EXPECT_EQ(second.successes, 1);
    EXPECT_FALSE(second.record) << "no reply class: the reply map itself";
    EXPECT_EQ(second.data().value("ding").toInt(), 2);
    EXPECT_EQ(second.data().value("team_id").toString(), "1");
    EXPECT_EQ(cheer("3101", "2").data().value("ding").toInt(), 1) << "the other side counts apart";

    const auto refused = cheer("3101", QString());
    EXPECT_EQ(refused.successes, 0);
    EXPECT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error.localizedDescription(), "参数有误");
    EXPECT_EQ(DevServer::shared().requestsFor("competition.ding").size(), 4);
}
