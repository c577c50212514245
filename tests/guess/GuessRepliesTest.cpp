// The development server's guessing replies, posted as envelopes of the
// signed-in user through the request object to the betting server's address
// and read as their reply records (the level map from the decoded reply's
// data). The user's guess rows, statistics and level map are derived from the
// same bets, so the tests read them against each other and against a bet and
// a settlement made here.
#include "GuessServerFixture.h"

#include "guess/BetGuess.h"
#include "guess/BetInfoV2.h"
#include "guess/BetMapModel.h"
#include "guess/BetRankList.h"
#include "guess/BetRecordNew.h"
#include "guess/BetRecords.h"

#include "network/KXObjectClass.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"

#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using testsupport::DevServer;

// Posts guessing actions and turns their replies into typed records that the tests compare with
// each other. post() sends one envelope, reply() adds the checks on the outcome and the address
// and casts the record, and allRows() chains reply() calls through the cursor to gather the whole
// bet history. bet() changes the book, so a test that compares before and after has to read its
// starting values first. The helpers return values and so can only use EXPECT. Their callers must
// assert on a null record or a false result before going on.
class GuessRepliesTest : public GuessServerFixture {
protected:
    // The action's reply, read as R (kept as a map without a class).
    static testsupport::RequestOutcome post(const QString &action, const QVariantMap &params,
                                            const KXObjectClass &replyClass = {})
    {
        return testsupport::runStartedRequest([&](KXSuccess success, KXFailure failure) {
            // makePostData gives an optional. When it is empty, an empty map is posted instead, so
            // a failed envelope shows up as the request's outcome and not as a crash here.
            const auto envelope = KXRequestManager::makePostData(params, action);
            return KXRequestObject::postWithURL(KXAppEngine::urlForBet(), envelope.value_or(QVariantMap()),
                                                std::move(success), std::move(failure), replyClass);
        });
    }

    template <class R>
    static std::shared_ptr<R> reply(const QString &action, const QVariantMap &params = {})
    {
        // The class handed to post() must match the cast at the end. If the request failed or gave
        // another kind of record, the dynamic cast returns null and the caller's ASSERT_TRUE stops
        // the test.
        const auto outcome = post(action, params, KXObjectClass::of<R>());
        EXPECT_EQ(outcome.successes, 1)
            << action.toStdString() << ": " << outcome.error.localizedDescription().toStdString();
        // The server's own log of the action is read, and its last entry belongs to the request
        // just made. An empty log gives an empty path, which fails the comparison instead of
        // calling last() on an empty list.
        const QList<QJsonObject> sent = DevServer::shared().requestsFor(action);
        EXPECT_EQ(sent.isEmpty() ? QString() : sent.last().value("path").toString(),
                  QUrl(KXAppEngine::urlForBet()).path())
            << action.toStdString() << ": to the betting server";
        return std::dynamic_pointer_cast<R>(outcome.record);
    }

    // Every page of the user's guesses, following each page's last cursor
    // until a page shorter than its list_size.
    static std::vector<std::shared_ptr<BetRecordsData>> allRows(int *pages = nullptr)
    {
        std::vector<std::shared_ptr<BetRecordsData>> rows;
        QString cursor = "0";
        // Ten pages are the upper bound, so a cursor that never advances cannot loop forever. With
        // 10 rows a page this reaches 100 rows, well above the 23 to 26 the tests expect.
        for (int page = 1; page <= 10; ++page) {
            const auto records = reply<BetRecords>("bet.mybetrecords", {{"sort", cursor}});
            if (!records)
                break;
            const auto got = records->data.records();
            rows.insert(rows.end(), got.begin(), got.end());
            // Counted before the end check, so the last short page is included: pages of 10, 10
            // and 3 rows give 3. The caller's variable stays untouched if the first reply is null.
            if (pages)
                *pages = page;
            // The empty test comes first because back() below needs at least one row. It also ends
            // the walk when the total is an exact multiple of the page size and the next page has
            // nothing in it.
            if (got.empty() || qsizetype(got.size()) < records->list_size.toLongLong())
                break;
            cursor = got.back()->sort;
        }
        return rows;
    }

    // A bet of the signed-in user; true when the server took it.
    static bool bet(const QString &guess, const QString &option, qint64 stake)
    {
        // The stake travels as text and the currency is fixed to "a", the one whose balance starts
        // at 10000. A refused bet gives false, so callers wrap this in ASSERT_TRUE.
        const auto outcome = post("bet.bet", {{"betInfoId", guess},
                                              {"betOptionId", option},
                                              {"betScore", QString::number(stake)},
                                              {"currency_type", "a"}});
        return outcome.successes == 1;
    }
};

} // namespace

TEST_F(GuessRepliesTest, StatisticsGuessAndBetRecordArriveAsTheirRecords)
{
    const auto rows = allRows();
    const auto info = reply<BetGuess>("bet.mybetinfo");
    ASSERT_TRUE(info && info->data);
    EXPECT_EQ(info->code, "200");
    EXPECT_EQ(info->data->usable_score, "10000") << "a fresh book's balance of the currency in use";
    EXPECT_EQ(info->data->bet_count.toLongLong(), qsizetype(rows.size())) << "one guess a row";
    // Status "0" is a won guess. The count comes from the rows themselves, so the statistics are
    // held against the history and not against a constant.
    const auto won = std::count_if(rows.begin(), rows.end(), [](const auto &r) { return r->result_status == "0"; });
    EXPECT_EQ(info->data->win_count.toLongLong(), won);
    // The longest run of won guesses over the settled ones, oldest to newest.
    int run = 0, longest = 0;
    // Rows arrive newest first, so the reverse iterators walk them in time order. A win adds to
    // the run and a loss resets it, while other states leave it alone: won, "4", won counts as a
    // run of 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if ((*it)->result_status == "0")
            longest = std::max(longest, ++run);
        else if ((*it)->result_status == "1")
            run = 0;
    }
    // Makes sure the past guesses hold a real streak. With a longest run of 1, the next comparison
    // could not tell a streak from a single win.
    EXPECT_GT(longest, 1);
    EXPECT_EQ(info->data->max_continue_win_count.toInt(), longest);

    const auto guess = reply<BetInfoV2>("bet.infov2", {{"betInfoId", "3101"}, {"relatedId", ""}, {"type", "0"}});
    // Each nested record is checked in turn, since the lines below dereference data and user
    // without another test.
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
    // The whole key list is compared, so a further key turning up in extrInfo() fails here,
    // whereas the user's check above only asks that one key is present.
    EXPECT_EQ(data.extrInfo().toMap().keys(), QStringList({"match_stage"}));

    const auto record = reply<BetRecordNew>("bet.betrecordnew", {{"betRecordId", "90412"}});
    ASSERT_TRUE(record && record->data && record->data->bet_record && record->data->user);
    EXPECT_EQ(record->data->related_id, "5497");
    EXPECT_EQ(record->data->bet_record->result_status, "0");
    EXPECT_EQ(record->data->bet_record->result_score, "705");
    EXPECT_EQ(record->data->user->nickname, "峡谷观众");
    // The older guess screen's reading of the same reply.
    const auto asGuess = BetInfoV2::createWithDictionary(record->jsonDictionary());
    // The record was turned back into a dictionary and read by a second class. Equal titles and
    // both options show that BetInfoV2 finds its fields in what BetRecordNew writes out.
    ASSERT_TRUE(asGuess->data);
    EXPECT_EQ(asGuess->data->title, record->data->title);
    EXPECT_EQ(asGuess->data->options.records().size(), 2u);
}

TEST_F(GuessRepliesTest, RecordPagesFollowTheLastRowsCursorAndSplitIntoOneRowPerBet)
{
    // The first page is read on its own because allRows() joins the pages and would hide both the
    // page size and whether this page was full.
    const auto first = reply<BetRecords>("bet.mybetrecords", {{"sort", "0"}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->list_size, "10") << "the page size";
    ASSERT_EQ(first->data.records().size(), 10u) << "a full page: more may follow";

    int pages = 0;
    const auto rows = allRows(&pages);
    ASSERT_EQ(rows.size(), 23u) << "the past guesses of a user who has not bet yet";
    EXPECT_EQ(pages, 3) << "10, 10, then the last page of 3";
    // Index 19 is the twentieth row, the last of the second page (10 + 10), so its sort value must
    // be the cursor in the newest logged request. This has to run before any other
    // bet.mybetrecords call is made.
    EXPECT_EQ(DevServer::shared().requestsFor("bet.mybetrecords").last().value("params").toObject().value("sort"),
              rows.at(19)->sort)
        << "the third page is asked for with the second page's last cursor";
    QSet<QString> states;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        states.insert(rows[i]->result_status);
        // The first row has no predecessor to compare with. The cursors are compared as numbers
        // because as text "9" would come after "10". A strict less-than also catches a row
        // repeated across a page boundary.
        if (i > 0)
            EXPECT_LT(rows[i]->sort.toLongLong(), rows[i - 1]->sort.toLongLong()) << "newest first, no row twice";
        // Record ids and bets are parallel lists: the id at index i belongs to the bet at index i.
        // The split into single rows further down depends on equal lengths.
        EXPECT_EQ(rows[i]->bet_record_id.texts().size(), rows[i]->bet_option.records().size());
        // A row's result is the sum of its bets' results.
        qint64 sum = 0;
        for (const auto &option : rows[i]->bet_option.records())
            sum += option->win_score.toLongLong();
        EXPECT_EQ(rows[i]->result_score.toLongLong(), sum) << rows[i]->bet_info_id.toStdString();
        // Only state "2", a guess still open, accepts another bet. The other four states must all
        // give "0".
        EXPECT_EQ(rows[i]->can_bet, rows[i]->result_status == "2" ? "1" : "0");
    }
    // The exact set shows that the past guesses cover all five states, so the per-row checks in
    // the loop above have met each of them.
    EXPECT_EQ(states, QSet<QString>({"0", "1", "2", "3", "4"}));
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto &r) { return r->currency_type == "b"; }));
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto &r) { return r->relate_type != "0"; }));

    // A guess of several bets becomes one row a bet, each with its record id.
    const auto several = std::find_if(rows.begin(), rows.end(),
                                      [](const auto &r) { return r->bet_option.records().size() >= 2; });
    // Stops the test before the end iterator is dereferenced, should no row hold two or more bets.
    ASSERT_NE(several, rows.end());
    const auto split = (*several)->rowsPerBet();
    ASSERT_EQ(split.size(), (*several)->bet_option.records().size());
    for (std::size_t i = 0; i < split.size(); ++i) {
        // Each split row carries the single id found at its own index, which pairs it with the
        // right bet. The stake is compared below for the same reason.
        EXPECT_EQ(split[i]->bet_record_id_team, (*several)->bet_record_id.texts().at(qsizetype(i)));
        ASSERT_TRUE(split[i]->option);
        EXPECT_EQ(split[i]->option->bet_score, (*several)->bet_option.records()[i]->bet_score);
    }

    // Two bets on one open guess: one new row on top holding both.
    ASSERT_TRUE(bet("4001", "40011", 100));
    ASSERT_TRUE(bet("4001", "40012", 300));
    const auto after = allRows();
    // 23 past rows plus one. A second bet on the same guess joins the existing row, so the count
    // is not 25.
    ASSERT_EQ(after.size(), 24u);
    const auto &top = after.front();
    EXPECT_EQ(top->bet_info_id, "4001");
    EXPECT_EQ(top->result_status, "2") << "betting still open";
    EXPECT_EQ(top->can_bet, "1");
    const auto bets = top->bet_option.records();
    ASSERT_EQ(bets.size(), 2u);
    EXPECT_EQ(bets[0]->id, "40011");
    EXPECT_EQ(bets[1]->bet_score, "300");
    EXPECT_EQ(top->sort, top->bet_record_id.texts().last()) << "the newest bet's record orders the row";
    // The former first row has moved down one place with its cursor unchanged, so the new row was
    // put on top without disturbing the others.
    EXPECT_EQ(after.at(1)->sort, rows.front()->sort);
}

TEST_F(GuessRepliesTest, StatisticsAndTheLevelMapFollowASettledBet)
{
    // No reply class is passed, so the reply stays a map and the model is built from its data by
    // hand. Callers assert on the result, as the lambda itself can only report.
    const auto map = [] {
        const auto outcome = post("bet.betmap", {});
        EXPECT_EQ(outcome.successes, 1);
        return BetMapModel::modelWithDictionary(outcome.reply.value("data"));
    };
    // This week's profit: the results of the settled bets placed within it.
    const auto weekProfit = [](const std::shared_ptr<BetMapModel> &model) {
        const qint64 start = model->start_time_stamp.toLongLong();
        const qint64 end = model->end_time_stamp.toLongLong();
        qint64 profit = 0;
        for (const auto &row : allRows()) {
            // Only states "0", "1" and "4" count as settled here. Rows in state "2" or "3" add
            // nothing to the profit.
            if (row->result_status != "0" && row->result_status != "1" && row->result_status != "4")
                continue;
            for (const auto &option : row->bet_option.records()) {
                const qint64 at = option->create_time.toLongLong();
                // Both ends belong to the week. That fits the length checked below, 7 * 86400 - 1
                // = 604799 seconds from the first second to the last.
                profit += at >= start && at <= end ? option->win_score.toLongLong() : 0;
            }
        }
        return profit;
    };

    const auto before = map();
    ASSERT_TRUE(before && before->current && before->next && before->destination);
    EXPECT_EQ(before->level_total, 7);
    EXPECT_EQ(before->end_time_stamp.toLongLong() - before->start_time_stamp.toLongLong(), 7 * 86400 - 1);
    EXPECT_EQ(before->profit, weekProfit(before));
    // The comparisons with current and its reward need a level already reached, and the later
    // check for a climb needs a level below the top one.
    EXPECT_GT(before->level_num, 0) << "this week's past guesses reached a level";
    EXPECT_EQ(before->current->level_num, before->level_num);
    EXPECT_EQ(before->next->level_num, before->level_num + 1);
    EXPECT_EQ(before->destination->level_num, 7);
    EXPECT_EQ(before->destination->reward, "2000金币");
    EXPECT_EQ(before->reward, before->current->reward);
    EXPECT_EQ(before->rand_read, QString("第%1名").arg(before->rank));
    // Taken before the bet, as the totals at the end are compared as differences from these
    // values.
    const auto infoBefore = reply<BetGuess>("bet.mybetinfo");
    ASSERT_TRUE(infoBefore && infoBefore->data);

    // 1000 on the first side of 4001 (odds 1.85), then the guess settled for it.
    ASSERT_TRUE(bet("4001", "40011", 1000));
    const QJsonObject settled = call("devserver.settleguess", {{"id", "4001"}, {"winner", "40011"}});
    ASSERT_EQ(settled.value("code").toInt(), 200);
    // The payout is rounded down before the stake is taken off: floor(1000 * 1.85) = 1850, less
    // 1000 leaves a gain of 850.
    const qint64 gain = qint64(std::floor(1000 * 1.85)) - 1000;

    const auto after = map();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->profit, before->profit + gain);
    EXPECT_EQ(after->profit, weekProfit(after));
    EXPECT_GT(after->level_num, before->level_num) << "850 more profit climbs a level";
    // A smaller number is a better rank. Equality is allowed because more profit need not overtake
    // another player.
    EXPECT_LE(after->rank, before->rank);
    // The next level stops at the top: from level 7 it stays 7. The LL suffix gives std::min two
    // arguments of the same type.
    EXPECT_EQ(after->next->level_num, std::min(after->level_num + 1, 7LL));

    const auto infoAfter = reply<BetGuess>("bet.mybetinfo");
    ASSERT_TRUE(infoAfter && infoAfter->data);
    EXPECT_EQ(infoAfter->data->bet_count.toLongLong(), infoBefore->data->bet_count.toLongLong() + 1);
    EXPECT_EQ(infoAfter->data->win_count.toLongLong(), infoBefore->data->win_count.toLongLong() + 1);
    EXPECT_EQ(infoAfter->data->bet_score_total.toLongLong(), infoBefore->data->bet_score_total.toLongLong() + 1000);
    // The win total grows by the net gain of 850, not by the payout of 1850. The balance below
    // takes the full payout: 10000 - 1000 + 1850 = 10850.
    EXPECT_EQ(infoAfter->data->win_score_total.toLongLong(),
              infoBefore->data->win_score_total.toLongLong() + gain);
    EXPECT_EQ(infoAfter->data->usable_score.toLongLong(), 10000 - 1000 + 1850) << "staked, then paid";
    // The pointer is copied out, because the vector returned by allRows() is gone at the end of
    // this line and a reference into it would dangle.
    const auto top = allRows().front();
    EXPECT_EQ(top->bet_info_id, "4001");
    EXPECT_EQ(top->result_status, "0");
    EXPECT_EQ(top->result_score.toLongLong(), gain);
    EXPECT_EQ(top->can_bet, "0") << "a settled guess takes no bets";
}

TEST_F(GuessRepliesTest, ASettledGuessesRowTakesTheStateOfItsBets)
{
    // Each case names the guess, the side bet on, the stake, the winning side, and the state and
    // net result expected once settled. The third result is floor(300) - 200 = 100.
    const struct {
        const char *guess, *option;
        qint64 stake;
        const char *winner;
        const char *state;
        qint64 result;
    } cases[] = {
        {"4001", "40012", 100, "40011", "1", -100},                       // lost
        {"4005", "40051", 1, "40051", "4", 0},                            // odds 0.5: the stake comes back
        {"4007", "40071", 200, "40071", "0", qint64(std::floor(200 * 1.5)) - 200}, // a topic guess won
    };
    // The cases share one book without a reset in between. Each new bet therefore has to bring its
    // guess to the front, ahead of the rows settled by earlier cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.guess);
        ASSERT_TRUE(bet(c.guess, c.option, c.stake));
        const auto open = allRows().front();
        EXPECT_EQ(open->bet_info_id, c.guess);
        EXPECT_EQ(open->result_status, "2");
        ASSERT_EQ(call("devserver.settleguess", {{"id", c.guess}, {"winner", c.winner}}).value("code").toInt(), 200);
        const auto settled = allRows().front();
        EXPECT_EQ(settled->bet_info_id, c.guess);
        EXPECT_EQ(settled->result_status, c.state);
        EXPECT_EQ(settled->result_score.toLongLong(), c.result);
        // With exactly one bet in the row, the row's result and the bet's own result must be the
        // same number, so both are held against the same expected value.
        ASSERT_EQ(settled->bet_option.records().size(), 1u);
        EXPECT_EQ(settled->bet_option.records()[0]->win_score.toLongLong(), c.result);
        EXPECT_EQ(settled->can_bet, "0");
    }
    // Settling changes a row's state but neither removes nor doubles it, so the three cases leave
    // 26 rows.
    EXPECT_EQ(allRows().size(), 23u + 3u);
}

TEST_F(GuessRepliesTest, TheUsersGuessesNeedASignedInEnvelope)
{
    // The user is dropped before any envelope is built, so all three actions go out without one.
    KXUser::clear();
    for (const QString action : {"bet.mybetrecords", "bet.mybetinfo", "bet.betmap"}) {
        const auto outcome = post(action, {{"sort", "0"}});
        EXPECT_EQ(outcome.successes, 0) << action.toStdString();
        // The server's refusal code is read from the error's userInfo, where the request stack
        // puts it, and not from the error's own code.
        EXPECT_EQ(outcome.error.userInfo().value("code").toInt(), 403) << action.toStdString();
    }
}

TEST_F(GuessRepliesTest, TheRankingOfEachPeriod)
{
    const auto current = reply<BetRankList>("bet.betissuerank", {{"type", "0"}});
    ASSERT_TRUE(current && current->data);
    EXPECT_EQ(current->data->time_length, "3725");
    const auto rows = current->data->list.records();
    // A fatal check, because first() and last() below need a list that is not empty.
    ASSERT_EQ(rows.size(), 12u);
    QStringList ranks, selves;
    for (const auto &row : rows) {
        ranks << row->rank;
        if (row->is_self == "1")
            selves << row->rank;
    }
    EXPECT_EQ(ranks.first(), "1");
    EXPECT_EQ(ranks.last(), "12") << "first place first";
    // Comparing the whole list checks two things at once: the own row stands at rank 9, and no
    // second row is marked as the user's.
    EXPECT_EQ(selves, QStringList({"9"})) << "one row is the user's own";

    const auto previous = reply<BetRankList>("bet.betissuerank", {{"type", "1"}});
    ASSERT_TRUE(previous && previous->data);
    EXPECT_EQ(previous->data->start_time, "2016-05-02");
    EXPECT_EQ(previous->data->end_time, "2016-05-08");
    EXPECT_FALSE(previous->data->list.records().empty());
    // The latest logged request must carry type "1", which shows that the previous period was
    // really asked for and not the current one read twice.
    EXPECT_EQ(DevServer::shared().requestsFor("bet.betissuerank").last().value("params").toObject().value("type"),
              "1");
}
