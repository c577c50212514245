// The poll and reward records read from decoded replies, as the older
// betting screens and the past-rewards list see them.
#include "guess/BetRecordNew.h"
#include "guess/KXPoll.h"
#include "guess/KXPollDataBet_score_options.h"
#include "guess/LastReward.h"

#include "core/QStringPrinter.h"

#include <QJsonDocument>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// Parses the text and hands back plain Qt variants, so a value keeps its JSON type: "500" arrives
// as a string and 500 as a number. The tests below mix both on purpose, since the records have to
// turn either one into text. Malformed text gives an invalid QVariant instead of an error, so a
// typo in a literal shows up only as empty members.
QVariant pollJson(const char *text)
{
    return QJsonDocument::fromJson(text).toVariant();
}

} // namespace

TEST(PollRecordsTest, AnEmptyOptionListStaysBehindWhileTheNestedRecordsAreAlwaysBuilt)
{
    // Both lists are empty here, yet they are treated differently: "options" stays in extrInfo()
    // because no option record came of it, while "bet_score_options" is taken out even when empty.
    // The reply also has no "bet_record" and no "user", so the check below proves that both are
    // built with empty members rather than left null.
    const auto data = KXPollData::createWithDictionary(pollJson(R"({"id":"4001","options":[],"bet_score_options":[]})"));
    EXPECT_TRUE(data->options.records().empty());
    EXPECT_TRUE(data->extrInfo().toMap().contains("options")) << "no option was made, so the key stays";
    EXPECT_FALSE(data->extrInfo().toMap().contains("bet_score_options")) << "the stake list never stays";
    ASSERT_TRUE(data->bet_record && data->user);
    EXPECT_EQ(data->bet_record->id, "") << "no bet yet";
    EXPECT_EQ(data->user->usable_score, "");

    // The counterpart with one option: now "options" leaves extrInfo(). The rate and the sort
    // order come as unquoted numbers, so 1.85 must read back as "1.85" and 0 as "0", not as an
    // empty text.
    const auto filled = KXPollData::createWithDictionary(
        pollJson(R"({"options":[{"id":"40011","name":"晨曦","rate":1.85,"sort_order":0}],"bet_record":{"id":"90001"}})"));
    ASSERT_EQ(filled->options.records().size(), 1u);
    EXPECT_EQ(filled->options.records()[0]->rate, "1.85");
    EXPECT_EQ(filled->options.records()[0]->sort_order, "0");
    EXPECT_FALSE(filled->extrInfo().toMap().contains("options"));
    EXPECT_EQ(filled->bet_record->id, "90001");
}

TEST(PollRecordsTest, OfferedStakesBecomeTextsInOrder)
{
    // The middle stake is quoted and its neighbours are not. All three must come out as plain
    // texts in the order of the reply, without sorting.
    const auto data = KXPollData::createWithDictionary(pollJson(R"({"bet_score_options":[100,"500",1000]})"));
    EXPECT_EQ(data->bet_score_options.texts(), QStringList({"100", "500", "1000"}));
}

TEST(PollRecordsTest, StatusReadsAsATruthValue)
{
    // The reading is numeric, not a comparison with "1": 2 also counts as open. A missing key, a
    // null and a text that is no number all read as closed.
    const struct {
        const char *reply;
        bool opened;
    } cases[] = {
        {R"({"status":"0"})", false}, {R"({"status":"1"})", true}, {R"({})", false},
        {R"({"status":2})", true},    {R"({"status":"x"})", false}, {R"({"status":null})", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KXPollData::createWithDictionary(pollJson(c.reply))->isOpened(), c.opened) << c.reply;
}

TEST(PollRecordsTest, APollConvertsIntoABetRecordNewMemberForMember)
{
    // Numbers and quoted texts are mixed, and the second option has only an id and a name, so the
    // conversion also meets members that were never filled.
    const auto poll = KXPoll::createWithDictionary(pollJson(R"({"code":200,"message":"","data":{
        "id":"4001","title":"晨曦 vs 怒潮","currency_type":"b","related_id":"5601","bet_status":1,
        "options":[{"id":"40011","name":"晨曦","sort_order":"0","rate":"1.85"},{"id":"40012","name":"怒潮"}],
        "bet_record":{"id":"90001","result_status":0,"result_score":185,"share_url":"/s/1"},
        "user":{"nickname":"峡谷观众","usable_score":9800},"bet_score_options":[100,500]}})"));
    // The conversion goes through jsonDictionary(), so it holds only while both record classes use
    // the same key names. The pointers are asserted first because the lines below dereference
    // them.
    ASSERT_TRUE(poll->data);
    const auto record = BetRecordNew::createWithDictionary(poll->jsonDictionary());
    ASSERT_TRUE(record->data && record->data->bet_record && record->data->user);
    EXPECT_EQ(record->code, "200");
    EXPECT_EQ(record->data->id, "4001");
    EXPECT_EQ(record->data->currency_type, "b");
    EXPECT_EQ(record->data->bet_status, "1");
    ASSERT_EQ(record->data->options.records().size(), 2u);
    EXPECT_EQ(record->data->options.records()[1]->name, "怒潮");
    EXPECT_EQ(record->data->bet_record->result_score, "185");
    EXPECT_EQ(record->data->bet_record->share_url, "/s/1");
    // The poll's reply never had the two rank keys. They must arrive as empty texts and must not
    // make the conversion fail.
    EXPECT_EQ(record->data->bet_record->bet_score_rank, "");
    EXPECT_EQ(record->data->bet_record->win_score_rank, "");
    EXPECT_EQ(record->data->user->usable_score, "9800");
    EXPECT_EQ(record->data->bet_score_options.texts(), QStringList({"100", "500"}));

    // And back: the members the poll lacks end in its leftovers.
    const auto again = KXPoll::createWithDictionary(record->jsonDictionary());
    EXPECT_EQ(again->data->bet_record->id, "90001");
    EXPECT_EQ(again->data->title, poll->data->title);
}

TEST(PollRecordsTest, AStakeObjectKeepsEverythingAsLeftovers)
{
    // A stake given as an object instead of a plain number: its keys are not read into members, so
    // "label" can be found only through extrInfo().
    const auto stake = KXPollDataBet_score_options::createWithDictionary(pollJson(R"({"value":100,"label":"一百"})"));
    EXPECT_EQ(stake->extrInfo().toMap().value("label").toString(), "一百");
}

TEST(PollRecordsTest, PastRewardsArePeriodRecordsWithTheirPageSize)
{
    // The second period leaves out the rank, profit and reward and quotes its flag and sort, so
    // one reply covers absent members and both spellings of a number.
    const auto reward = LastReward::createWithDictionary(pollJson(R"({"code":200,"list_size":10,"data":[
        {"start_date":"05-02","end_date":"05-08","rank_read":"第3名","profit":1200,"reward":"300","settle_flag":1,"sort":31},
        {"start_date":"04-25","end_date":"05-01","settle_flag":"0","sort":"30"}]})"));
    const auto rows = reward->data.records();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(reward->list_size, "10");
    EXPECT_EQ(rows[0]->rank_read, "第3名");
    EXPECT_EQ(rows[0]->profit, "1200");
    EXPECT_EQ(rows[0]->sort, "31");
    EXPECT_EQ(rows[1]->settle_flag, "0");
    EXPECT_EQ(rows[1]->reward, "");
    EXPECT_FALSE(reward->extrInfo().toMap().contains("data"));

    // The same rule as for a poll's options: an empty "data" array makes no record and is left
    // among the leftovers, whereas the filled one above is removed.
    const auto empty = LastReward::createWithDictionary(pollJson(R"({"code":200,"data":[]})"));
    EXPECT_TRUE(empty->data.records().empty());
    EXPECT_TRUE(empty->extrInfo().toMap().contains("data")) << "no period was made, so the key stays";
}
