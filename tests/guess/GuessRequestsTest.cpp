// The guess and poll request wrappers against what the development server
// received and answered.
#include "GuessServerFixture.h"

#include "guess/BetInfoV2.h"
#include "guess/KXPoll.h"
#include "guess/KXRequestManager+Guess.h"
#include "guess/KXRequestManager+Poll.h"
#include "guess/LastReward.h"

#include "network/KXHTTPError.h"
#include "network/KXRequestManager.h"

#include "foundation/Reachability.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

namespace G = KXRequestManagerGuess;
namespace P = KXRequestManagerPoll;

// What a data-form call reported.
struct DataOutcome {
    int successes = 0;
    int failures = 0;
    int code = 0;
    QString message;
    QVariant data;
};

using DataCall = std::function<int(KXDataSuccess, KXDataFailure)>;

// Starts a call and runs the event loop until one of its callbacks fires, then returns a copy of
// what was reported. The handle returned by the call is dropped, so a test that wants to cancel
// has to make its call directly.
DataOutcome runData(const DataCall &call)
{
    // Shared with both callbacks, so a reply that comes after the wait has timed out still writes
    // into a live object and not into a stack frame that has gone.
    auto outcome = std::make_shared<DataOutcome>();
    call(
        [outcome](const QVariant &data) {
            ++outcome->successes;
            outcome->data = data;
        },
        [outcome](int code, const QString &message) {
            ++outcome->failures;
            outcome->code = code;
            outcome->message = message;
        });
    // Waits at most ten seconds. On a timeout this reports a failure and the function still
    // returns, with both counts at 0, because ASSERT cannot be used where a value is returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->successes + outcome->failures > 0; }, 10000));
    // A little more time for a second callback. If one came, successes would be 2 and the callers'
    // comparison with 1 would fail.
    QTest::qWait(20);
    return *outcome;
}

// Joins a typed success callback to runData(), which only knows untyped ones. The value goes into
// the caller's holder first and done() is called after it, so the holder is filled by the time the
// wait ends. The data seen by runData() is then just true.
template <class T>
G::Success<T> keep(std::shared_ptr<T> target, KXDataSuccess done)
{
    return [target, done](const T &value) {
        *target = value;
        done(QVariant(true));
    };
}

// These two give the path each action is expected to arrive at. The table below compares them with
// the path the server logged, which tells the game address from the betting one.
QString game() { return GuessServerFixture::pathOf(KXAppEngine::urlForGame()); }
QString bet() { return GuessServerFixture::pathOf(KXAppEngine::urlForBet()); }

// The form encoding of the request stack sends every value as its text.
QJsonObject asFormTexts(const QJsonObject &params)
{
    QJsonObject texts;
    for (auto it = params.begin(); it != params.end(); ++it)
        texts.insert(it.key(), it->isDouble() ? QString::number(it->toDouble()) : it->toString());
    return texts;
}

// Adds nothing to the fixture and only gives these tests a suite name of their own.
class GuessRequestsTest : public GuessServerFixture {};

} // namespace

TEST_F(GuessRequestsTest, EveryActionGoesOutInItsOwnForm)
{
    // One row for each wrapper call. The rows also pin how missing arguments travel: the G
    // wrappers shown send a null id as empty text, while the P wrappers replace an empty id,
    // option or type by "0" and an empty currency by "a".
    const struct {
        const char *name;
        // The rows pass empty callbacks, since only the outgoing request is looked at and the
        // answer does not matter.
        std::function<void()> send;
        QString action;
        QString path;
        // The version in the envelope, which is separate from an apiVersion among the parameters.
        // infoByBetInfoId, for one, goes out with v1 outside and v2 inside.
        QString apiVersion;
        // Both nullopt and an empty object mean that no parameter may be sent. The first stands
        // for a call without parameters, the second for one with an empty set.
        std::optional<QJsonObject> params;
    } cases[] = {
        {"mybetinfo", [] { G::mybetinfo({}, {}); }, "bet.mybetinfo", game(), "v1", std::nullopt},
        {"mybetrecordsBySort", [] { G::mybetrecordsBySort(QString(), {}, {}); }, "bet.mybetrecords", game(), "v1",
         QJsonObject{{"sort", ""}}},
        {"mybetrecordsNewBySort", [] { G::mybetrecordsNewBySort("31", {}, {}); }, "bet.mybetrecords", bet(), "v3",
         QJsonObject{{"sort", "31"}}},
        {"betrecordByRecordId", [] { G::betrecordByRecordId("90001", {}, {}); }, "bet.betrecord", game(), "v1",
         QJsonObject{{"betRecordId", "90001"}}},
        {"betrecordNewBybetRecordId", [] { G::betrecordNewBybetRecordId("90001", {}, {}); }, "bet.betrecordnew",
         game(), "v2", QJsonObject{{"betRecordId", "90001"}, {"apiVersion", "v2"}}},
        {"infoByBetInfoId", [] { G::infoByBetInfoId(QString(), "5601", "0", {}, {}); }, "bet.infov2", game(), "v1",
         QJsonObject{{"betInfoId", ""}, {"relatedId", "5601"}, {"type", "0"}, {"apiVersion", "v2"}}},
        {"betByBetInfoId", [] { G::betByBetInfoId("4001", QString(), 100, "a", {}, {}); }, "bet.bet", game(), "v1",
         QJsonObject{{"betInfoId", "4001"}, {"betOptionId", ""}, {"betScore", 100}, {"currency_type", "a"}}},
        {"rank4betscore", [] { G::rank4betscore(20, 1, "4001", {}, {}); }, "bet.rank4betscore", game(), "v1",
         QJsonObject{{"pageSize", 20}, {"page", 1}, {"id", "4001"}}},
        {"rank4win", [] { G::rank4win(20, 0, {}, {}); }, "bet.rank4win", game(), "v1",
         QJsonObject{{"pageSize", 20}, {"page", 0}}},
        {"rank4winscore", [] { G::rank4winscore(20, 2, "4002", {}, {}); }, "bet.rank4winscore", game(), "v1",
         QJsonObject{{"pageSize", 20}, {"page", 2}, {"id", "4002"}}},
        {"rank4score", [] { G::rank4score(10, 3, {}, {}); }, "bet.rank4score", game(), "v1",
         QJsonObject{{"pageSize", 10}, {"page", 3}}},
        {"competitionMatchByMatchId", [] { G::competitionMatchByMatchId("3101", {}, {}); }, "competition.match",
         game(), "v1", QJsonObject{{"match_id", "3101"}}},
        {"betmap", [] { G::betmap({}, {}); }, "bet.betmap", bet(), "v1", QJsonObject{}},
        {"bet_myBetMoneyUse", [] { G::bet_myBetMoneyUse({}, {}); }, "bet.checkcorrency", bet(), "v1", std::nullopt},
        {"rantListDataWithSeriousId null", [] { G::rantListDataWithSeriousId(QString(), {}, {}); },
         "bet.betissuerank", bet(), "v1", QJsonObject{{"type", "0"}}},
        {"beyRewardRecordWithSort", [] { G::beyRewardRecordWithSort("0", {}, {}); }, "bet.myrewardrecords", bet(),
         "v1", QJsonObject{{"sort", "0"}}},
        {"bet_infoWithID empty", [] { P::bet_infoWithID("", "", "", {}, {}); }, "bet.infov2", bet(), "v2",
         QJsonObject{{"betInfoId", "0"}, {"relatedId", ""}, {"type", "0"}}},
        {"bet_betWithBetInfoID empty option", [] { P::bet_betWithBetInfoID("4001", "", "100", "b", {}, {}); },
         "bet.bet", bet(), "v1",
         QJsonObject{{"betInfoId", "4001"}, {"betOptionId", "0"}, {"betScore", "100"}, {"currency_type", "b"}}},
        {"bet_betWithBetInfoID empty currency", [] { P::bet_betWithBetInfoID("", "40011", "", "", {}, {}); },
         "bet.bet", bet(), "v1",
         QJsonObject{{"betInfoId", "0"}, {"betOptionId", "40011"}, {"betScore", ""}, {"currency_type", "a"}}},
        {"bet_betrecordWithID", [] { P::bet_betrecordWithID(QString(), {}, {}); }, "bet.betrecordnew", bet(), "v2",
         QJsonObject{{"betRecordId", "0"}}},
        {"bet_myBetInfo", [] { P::bet_myBetInfo({}, {}); }, "bet.mybetinfo", bet(), "v1", std::nullopt},
        {"bet_mybetrecordsSort", [] { P::bet_mybetrecordsSort("", {}, {}); }, "bet.mybetrecords", bet(), "v3",
         QJsonObject{{"sort", "0"}}},
    };
    for (const auto &c : cases) {
        // Several rows send the same action, bet.bet three times for example, and waitForRequest()
        // looks a request up by its action. Each row therefore starts on a reset server, so an
        // earlier row's request is not taken for its own.
        server().reset();
        // Signing in comes after the reset and is repeated for each row. A fatal failure inside
        // signIn() only leaves that function, so the macro is needed to end the test as well.
        ASSERT_NO_FATAL_FAILURE(signIn("sample"));
        c.send();
        const QJsonObject sent = waitForRequest(c.action);
        const QJsonObject fields = sent.value("fields").toObject();
        EXPECT_EQ(sent.value("path").toString(), c.path) << c.name;
        EXPECT_EQ(fields.value("apiVersion").toString(), c.apiVersion) << c.name;
        const QStringList keys = fields.keys();
        // Looks at the raw form fields for any name beginning with "params", whatever follows it,
        // because an absent set and an empty one could look alike in the decoded object.
        const bool anyParam =
            std::any_of(keys.cbegin(), keys.cend(), [](const QString &key) { return key.startsWith("params"); });
        if (!c.params || c.params->isEmpty())
            EXPECT_FALSE(anyParam) << c.name << ": no parameter travels";
        else
            EXPECT_EQ(sent.value("params").toObject(), asFormTexts(*c.params)) << c.name;
    }
}

TEST_F(GuessRequestsTest, SuccessHandsOnWhatEachActionPromises)
{
    // The nested envelope of the game server: the guess itself.
    auto info = std::make_shared<std::shared_ptr<BetInfoV2Data>>();
    EXPECT_EQ(runData([&](auto done, auto failure) {
                  return G::infoByBetInfoId("4001", "", "0", keep(info, done), failure);
              }).successes,
              1);
    ASSERT_TRUE(*info);
    EXPECT_EQ((*info)->id, "4001");
    EXPECT_EQ((*info)->options.records().size(), 2u);
    EXPECT_EQ((*info)->user->usable_score, "10000");

    auto after = std::make_shared<std::shared_ptr<GuessDetail>>();
    EXPECT_EQ(runData([&](auto done, auto failure) {
                  return G::betByBetInfoId("4001", "40011", 300, "a", keep(after, done), failure);
              }).successes,
              1);
    ASSERT_TRUE(*after);
    // The balance after the bet: 10000 - 300 = 9700. GuessDetail holds it as a number, while
    // BetInfoV2Data above holds the same field as text, which is why the expected values differ in
    // type.
    EXPECT_EQ((*after)->user->usable_score, 9700);
    EXPECT_EQ((*after)->options.at(0)->bet_score, 300);
    EXPECT_EQ((*after)->bet_record->bet_score, 300);
    EXPECT_EQ((*after)->bet_record->result_status, 2) << "betting";

    auto record = std::make_shared<std::shared_ptr<GuessDetail>>();
    // The id comes from the bet just placed, so reading the record back depends on that bet having
    // succeeded.
    const QString recordId = (*after)->bet_record->id;
    EXPECT_EQ(runData([&](auto done, auto failure) {
                  return G::betrecordNewBybetRecordId(recordId, keep(record, done), failure);
              }).successes,
              1);
    ASSERT_TRUE(*record);
    EXPECT_EQ((*record)->bet_record->id, recordId);

    // The whole reply, and `data` unchanged.
    const DataOutcome whole = runData([](auto s, auto f) { return G::mybetrecordsNewBySort("0", s, f); });
    EXPECT_EQ(whole.data.toMap().value("code").toInt(), 200);
    EXPECT_TRUE(whole.data.toMap().contains("list_size"));
    const DataOutcome plain = runData([](auto s, auto f) { return G::mybetrecordsBySort("0", s, f); });
    EXPECT_EQ(plain.data.typeId(), QMetaType::QVariantList);

    // Boards: a guess nobody bet on has an empty board; the all-time one pages.
    auto empty = std::make_shared<std::vector<std::shared_ptr<GuessCurrentRank>>>(1);
    EXPECT_EQ(runData([&](auto done, auto failure) {
                  return G::rank4betscore(20, 0, "4002", keep(empty, done), failure);
              }).successes,
              1);
    EXPECT_TRUE(empty->empty());
    auto board = std::make_shared<std::vector<std::shared_ptr<GuessRank>>>();
    // Pages count from 0, so page 6 with 20 a page skips 6 * 20 = 120 players and begins at rank
    // 121. Of 130 players, 10 are left for it.
    runData([&](auto done, auto failure) { return G::rank4score(20, 6, keep(board, done), failure); });
    ASSERT_EQ(board->size(), 10u) << "130 players: the seventh page holds the last ten";
    EXPECT_EQ(board->front()->rank, 121);

    // The direct route: records of the reply classes.
    const auto poll = testsupport::runStartedRequest(
        [](KXSuccess s, KXFailure f) { return P::bet_betWithBetInfoID("4001", "40012", "200", "a", s, f); });
    const auto pollRecord = std::dynamic_pointer_cast<KXPoll>(poll.record);
    ASSERT_TRUE(pollRecord && pollRecord->data);
    // The balance carries on from the bet made earlier in this test: 9700 - 200 = 9500. Moving or
    // removing that bet changes this number.
    EXPECT_EQ(pollRecord->data->user->usable_score, "9500");
    // Only the stake of this bet on 40012. The 300 placed on 40011 belongs to another record and
    // is not added in.
    EXPECT_EQ(pollRecord->data->bet_record->bet_score, "200");
    const auto currency = testsupport::runStartedRequest(
        [](KXSuccess s, KXFailure f) { return G::bet_myBetMoneyUse(s, f); });
    EXPECT_FALSE(currency.record) << "no reply class: the raw reply";
    EXPECT_EQ(currency.reply.value("data").toMap().value("currency_type"), "a");
}

TEST_F(GuessRequestsTest, FailuresCarryTheServersCodeOrMinusOne)
{
    // Guess 4002 is closed to betting, so the server refuses. Its code and its message must both
    // reach the failure callback unchanged.
    const DataOutcome closed =
        runData([](auto, auto f) { return G::betByBetInfoId("4002", "40021", 100, "a", {}, f); });
    EXPECT_EQ(closed.successes, 0);
    EXPECT_EQ(closed.code, 800);
    EXPECT_EQ(closed.message, "竞猜已封盘");

    // The HTTP status is 200, so the transfer itself succeeds and only the decoding fails. There
    // is no server code to pass on then, and the wrapper reports -1 with its own message.
    server().setReply("bet.rank4win", 200, "<html>busy</html>", "text/html");
    const DataOutcome notJson = runData([](auto s, auto f) { return G::rank4win(20, 0, {}, f); });
    EXPECT_EQ(notJson.code, -1);
    EXPECT_EQ(notJson.message, "出错了,请稍候重试！");

    // Holds the answer back for three seconds, so the request is still under way when it is
    // cancelled.
    server().setDelay("bet.mybetinfo", 3000);
    auto cancelled = std::make_shared<DataOutcome>();
    // Called directly and not through runData(), because the handle is needed for the cancel. The
    // outcome is shared for the same reason as there: the callbacks may outlive this scope.
    const int handle = G::mybetinfo([cancelled](const auto &) { ++cancelled->successes; },
                                    [cancelled](int code, const QString &message) {
                                        ++cancelled->failures;
                                        cancelled->code = code;
                                        cancelled->message = message;
                                    });
    // Cancels only once the server has logged the request. Without this wait the cancel could come
    // before anything was sent and would test a different case.
    waitForRequest("bet.mybetinfo");
    KXRequestManager::cancelRequest(handle);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cancelled->failures > 0; }, 10000)) << "a cancel still fails";
    EXPECT_EQ(cancelled->successes, 0);
    // A cancel gives the same code and message as an unreadable reply, so a caller of this route
    // cannot tell the two apart.
    EXPECT_EQ(cancelled->code, -1);
    EXPECT_EQ(cancelled->message, "出错了,请稍候重试！");
}

TEST_F(GuessRequestsTest, TheDirectRouteFailsInTheRequestStacksDomains)
{
    // The same refusal as in the test before, seen through the direct route: the error's own code
    // is -2, and the server's 800 has to be read from userInfo.
    const auto refused = testsupport::runStartedRequest(
        [](KXSuccess s, KXFailure f) { return P::bet_betWithBetInfoID("4002", "40021", "100", "a", s, f); });
    EXPECT_EQ(refused.error.domain(), KXHTTPError::BussinessErrorDomain);
    EXPECT_EQ(refused.error.code(), -2);
    EXPECT_EQ(refused.error.userInfo().value("code").toInt(), 800);

    server().setReply("bet.myrewardrecords", 200, "not json at all", "text/plain");
    const auto garbled = testsupport::runStartedRequest(
        [](KXSuccess s, KXFailure f) { return G::beyRewardRecordWithSort("0", s, f); });
    EXPECT_EQ(garbled.error.domain(), KXHTTPError::BussinessErrorDomain);
    // An unreadable body stays in the same domain as a refusal. The code tells them apart, -1 here
    // against -2 above, and only the refusal is checked for a server code.
    EXPECT_EQ(garbled.error.code(), -1);

    // Reachability is one shared object, so the forced status holds for every request until it is
    // set again.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    const auto offline = testsupport::runRequest(
        [](KXSuccess s, KXFailure f) { return P::bet_myBetInfo(s, f); });
    EXPECT_EQ(offline.successes, 0);
    EXPECT_EQ(offline.error.domain(), KXHTTPError::RequestErrorDomain);
    // Back to a reachable state before the next request, which has to get as far as the server.
    // The checks above are EXPECTs, so a failed one does not skip this line.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);

    server().setDelay("bet.infov2", 3000);
    // Both are held by shared pointers captured by value, since the failure callback runs later,
    // from the event loop.
    auto error = std::make_shared<fnd::Error>();
    auto failures = std::make_shared<int>(0);
    const int handle = P::bet_infoWithID("4001", "", "0", {}, [error, failures](const fnd::Error &e, int) {
        *error = e;
        ++*failures;
    });
    waitForRequest("bet.infov2");
    KXRequestManager::cancelRequest(handle);
    EXPECT_TRUE(QTest::qWaitFor([&] { return *failures > 0; }, 10000));
    // A cancelled request ends in a third domain. Refused and garbled replies use the business
    // domain and an offline call the request domain, so here the cause can be told from the
    // domain.
    EXPECT_EQ(error->domain(), KXHTTPError::ResponseErrorDomain);
}

TEST_F(GuessRequestsTest, MatchesAndPastRewardsArriveAsTheirRecords)
{
    // The rows vary one thing at a time against 3102, the plain live match: 3101 has status 2 and
    // a replay, 3103 has status 0 and show_status 0, and 3104 has no url.
    const struct {
        QString match;
        qint64 status;
        QString sourceType;
        bool hasUrl;
        int showStatus;
    } matches[] = {
        {"3101", 2, "replay", true, 1},
        {"3102", 1, "live", true, 1},
        {"3103", 0, "live", true, 0},
        {"3104", 1, "live", false, 1},
    };
    for (const auto &m : matches) {
        // A new holder for each match, so a record left from the round before cannot satisfy the
        // checks of this one.
        auto detail = std::make_shared<std::shared_ptr<CompetitionDetail>>();
        EXPECT_EQ(runData([&](auto done, auto failure) {
                      return G::competitionMatchByMatchId(m.match, keep(detail, done), failure);
                  }).successes,
                  1)
            << m.match.toStdString();
        ASSERT_TRUE(*detail) << m.match.toStdString();
        EXPECT_EQ((*detail)->match_id, m.match);
        EXPECT_EQ((*detail)->status, m.status) << m.match.toStdString();
        ASSERT_EQ((*detail)->teams.size(), 2u);
        // Fatal, because first() on the next line needs an entry.
        ASSERT_EQ((*detail)->video_url.size(), 1);
        const QVariantMap source = (*detail)->video_url.first().toMap();
        EXPECT_EQ(source.value("type").toString(), m.sourceType) << m.match.toStdString();
        // Asks whether the key exists at all. An empty url text would count as present, so 3104
        // must leave the key out altogether.
        EXPECT_EQ(source.contains("url"), m.hasUrl) << m.match.toStdString();
        EXPECT_EQ(source.value("show_status").toInt(), m.showStatus) << m.match.toStdString();
        EXPECT_FALSE((*detail)->share->url.isEmpty());
    }
    const DataOutcome unknown = runData([](auto, auto f) { return G::competitionMatchByMatchId("1", {}, f); });
    // An id without a match is a failure carrying the server's 404, not a success with an empty
    // record.
    EXPECT_EQ(unknown.code, 404);

    // The cursor "0" asks for the newest page, as it does for the bet history.
    const auto first = testsupport::runStartedRequest(
        [](KXSuccess s, KXFailure f) { return G::beyRewardRecordWithSort("0", s, f); });
    const auto page = std::dynamic_pointer_cast<LastReward>(first.record);
    ASSERT_TRUE(page);
    const auto rows = page->data.records();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(page->list_size, "10");
    EXPECT_EQ(rows.front()->settle_flag, "0") << "the newest period is not issued yet";
    // The last row's sort value is the cursor for the page after it. The rows are captured by
    // reference and must stay alive until the request has been started.
    const auto next = testsupport::runStartedRequest(
        [&](KXSuccess s, KXFailure f) { return G::beyRewardRecordWithSort(rows.back()->sort, s, f); });
    const auto rest = std::dynamic_pointer_cast<LastReward>(next.record);
    ASSERT_TRUE(rest);
    // 10 + 4 = 14. Four rows are fewer than the list_size of 10, which marks this page as the
    // last.
    ASSERT_EQ(rest->data.records().size(), 4u) << "14 periods in all";
    // The smallest cursor closes the list, so the walk has reached the oldest period and the order
    // runs from newest to oldest across both pages.
    EXPECT_EQ(rest->data.records().back()->sort, "1");
}
