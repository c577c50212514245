// The development server's guessing samples, posted as envelopes through
// the request object to the betting server's address and read as their
// reply records (the level map from the decoded reply's data).
#include "guess/BetGuess.h"
#include "guess/BetInfoV2.h"
#include "guess/BetMapModel.h"
#include "guess/BetRankList.h"
#include "guess/BetRecordNew.h"
#include "guess/BetRecords.h"

#include "network/KXObjectClass.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"

#include "core/KXAppEngine.h"
#include "core/QStringPrinter.h"

#include "support/DevServer.h"
#include "../network/RequestOutcome.h"

#include <QJsonObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::DevServer;

class GuessRepliesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(m_requests.setUp()); }
    void TearDown() override { m_requests.tearDown(); }

    // The action's reply, read as R (kept as a map without a class).
    static testsupport::RequestOutcome post(const QString &action, const QVariantMap &params,
                                            const KXObjectClass &replyClass = {})
    {
        return testsupport::runStartedRequest([&](KXSuccess success, KXFailure failure) {
            const auto envelope = KXRequestManager::makePostData(params, action);
            return KXRequestObject::postWithURL(KXAppEngine::urlForBet(), envelope.value_or(QVariantMap()),
                                                std::move(success), std::move(failure), replyClass);
        });
    }

    template <class R>
    static std::shared_ptr<R> reply(const QString &action, const QVariantMap &params = {})
    {
        const auto outcome = post(action, params, KXObjectClass::of<R>());
        EXPECT_EQ(outcome.successes, 1)
            << action.toStdString() << ": " << outcome.error.localizedDescription().toStdString();
        const QList<QJsonObject> sent = DevServer::shared().requestsFor(action);
        EXPECT_EQ(sent.isEmpty() ? QString() : sent.last().value("path").toString(),
                  QUrl(KXAppEngine::urlForBet()).path())
            << action.toStdString() << ": to the betting server";
        return std::dynamic_pointer_cast<R>(outcome.record);
    }

private:
    testsupport::RequestEnvironment m_requests;
};

} // namespace

TEST_F(GuessRepliesTest, StatisticsGuessAndBetRecordArriveAsTheirRecords)
{
    const auto info = reply<BetGuess>("bet.mybetinfo");
    ASSERT_TRUE(info && info->data);
    EXPECT_EQ(info->code, "200");
    EXPECT_EQ(info->data->usable_score, "8650");
    EXPECT_EQ(info->data->max_continue_win_count, "5");

    const auto guess = reply<BetInfoV2>("bet.infov2", {{"betInfoId", "3101"}, {"relatedId", ""}, {"type", "0"}});
    ASSERT_TRUE(guess && guess->data && guess->data->user);
    const BetInfoV2Data &data = *guess->data;
    const auto options = data.options.records();
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0]->rate, "1.85");
    EXPECT_EQ(options[1]->name, "怒潮战队");
    EXPECT_EQ(options[1]->bet_score, "") << "the user has not bet on this side";
    EXPECT_EQ(data.bet_score_options.texts(), QStringList({"100", "500", "1000"}));
    EXPECT_EQ(data.bet_status, "1");
    EXPECT_EQ(data.user->usable_score, "8650");
    EXPECT_TRUE(data.user->extrInfo().toMap().contains("usable_score_array"));
    EXPECT_EQ(data.extrInfo().toMap().keys(), QStringList({"match_stage"}));

    const auto record = reply<BetRecordNew>("bet.betrecordnew", {{"betRecordId", "90412"}});
    ASSERT_TRUE(record && record->data && record->data->bet_record && record->data->user);
    EXPECT_EQ(record->data->related_id, "5497");
    EXPECT_EQ(record->data->bet_record->result_status, "0");
    EXPECT_EQ(record->data->bet_record->result_score, "705");
    EXPECT_EQ(record->data->user->nickname, "峡谷观众");
    // The older guess screen's reading of the same reply.
    const auto asGuess = BetInfoV2::createWithDictionary(record->jsonDictionary());
    ASSERT_TRUE(asGuess->data);
    EXPECT_EQ(asGuess->data->title, record->data->title);
    EXPECT_EQ(asGuess->data->options.records().size(), 2u);
}

TEST_F(GuessRepliesTest, RecordPagesFollowTheLastRowsCursorAndSplitIntoOneRowPerBet)
{
    const auto first = reply<BetRecords>("bet.mybetrecords", {{"sort", "0"}});
    ASSERT_TRUE(first);
    const auto firstRows = first->data.records();
    ASSERT_EQ(firstRows.size(), 5u);
    EXPECT_EQ(first->list_size, "5") << "a full page: more may follow";
    QStringList firstIds;
    for (const auto &guess : firstRows) {
        for (const auto &row : guess->rowsPerBet())
            firstIds << row->bet_record_id_team;
    }
    EXPECT_EQ(firstIds, QStringList({"90500", "90490", "90489", "90480", "90479", "90478", "90470", "90460",
                                     "90459"}));

    const auto second = reply<BetRecords>("bet.mybetrecords", {{"sort", firstRows.back()->sort}});
    ASSERT_TRUE(second);
    EXPECT_EQ(DevServer::shared().requestsFor("bet.mybetrecords").last().value("params").toObject().value("sort"),
              "1004");
    const auto secondRows = second->data.records();
    ASSERT_EQ(secondRows.size(), 3u) << "fewer rows than list_size: the last page";
    EXPECT_EQ(secondRows.front()->sort, "1003");
    // The sample's guess of three bets with two record ids keeps all three rows.
    const auto split = secondRows.front()->rowsPerBet();
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[1]->bet_record_id_team, "90449");
    EXPECT_EQ(split[2]->bet_record_id_team, "");
    ASSERT_TRUE(split[2]->option);
    EXPECT_EQ(split[2]->option->bet_score, "300");
}

TEST_F(GuessRepliesTest, TheLevelMapIsFilledFromTheReplysData)
{
    const auto outcome = post("bet.betmap", {});
    ASSERT_EQ(outcome.successes, 1);
    const auto map = BetMapModel::modelWithDictionary(outcome.reply.value("data"));
    ASSERT_TRUE(map && map->current && map->next && map->destination);
    EXPECT_EQ(map->level_total, 7);
    EXPECT_EQ(map->level_num, 3);
    EXPECT_EQ(map->rank, 18) << "sent as text";
    EXPECT_EQ(map->profit, 1250);
    EXPECT_EQ(map->next->level_num, map->level_num + 1);
    EXPECT_EQ(map->destination->reward, "2000金币");
    EXPECT_EQ(map->rand_read, "第18名");
}

TEST_F(GuessRepliesTest, TheRankingOfEachPeriod)
{
    const auto current = reply<BetRankList>("bet.betissuerank", {{"type", "0"}});
    ASSERT_TRUE(current && current->data);
    EXPECT_EQ(current->data->time_length, "3725");
    const auto rows = current->data->list.records();
    ASSERT_EQ(rows.size(), 12u);
    QStringList ranks, selves;
    for (const auto &row : rows) {
        ranks << row->rank;
        if (row->is_self == "1")
            selves << row->rank;
    }
    EXPECT_EQ(ranks.first(), "1");
    EXPECT_EQ(ranks.last(), "12") << "first place first";
    EXPECT_EQ(selves, QStringList({"9"})) << "one row is the user's own";

    const auto previous = reply<BetRankList>("bet.betissuerank", {{"type", "1"}});
    ASSERT_TRUE(previous && previous->data);
    EXPECT_EQ(previous->data->start_time, "2016-05-02");
    EXPECT_EQ(previous->data->end_time, "2016-05-08");
    EXPECT_FALSE(previous->data->list.records().empty());
    EXPECT_EQ(DevServer::shared().requestsFor("bet.betissuerank").last().value("params").toObject().value("type"),
              "1");
}
