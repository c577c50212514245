// The typed guess records filled by the model mapper from decoded replies.
#include "guess/CompetitionDetail.h"
#include "guess/GuessCurrentRank.h"
#include "guess/GuessDetail.h"
#include "guess/GuessInfo.h"
#include "guess/GuessRank.h"
#include "guess/GuessRecord.h"

#include "core/QStringPrinter.h"

#include <QJsonDocument>
#include <QVariantList>

#include <limits>

#include <gtest/gtest.h>

namespace {

// Text that isn't valid JSON parses to a null document and so to an invalid variant, which means
// that a typo in a case shows up as a missing record.
QVariant modelJson(const char *text)
{
    return QJsonDocument::fromJson(text).toVariant();
}

} // namespace

TEST(GuessModelRecordsTest, NumbersComeFromJsonNumbersOrDecimalTextAndTextsFromEither)
{
    // The same fields arrive as numbers, as texts and in unusable forms. Spaces around a number
    // are ignored, "12.9" is cut to 12 and not rounded, and "abc" reads as 0. A text field takes
    // the number 0 as "0" and true as "1", while null, a missing key, an array or an object leaves
    // the default.
    const struct {
        const char *option;
        qint64 total;
        double rate;
        QString sortOrder;
    } cases[] = {
        {R"({"bet_score_total":48200,"rate":1.85,"sort_order":"0"})", 48200, 1.85, "0"},
        {R"({"bet_score_total":"48200","rate":"1.85","sort_order":0})", 48200, 1.85, "0"},
        {R"({"bet_score_total":" 12 ","rate":"2","sort_order":1})", 12, 2.0, "1"},
        {R"({"bet_score_total":"12.9","rate":"abc","sort_order":true})", 12, 0.0, "1"},
        {R"({"bet_score_total":null,"rate":null,"sort_order":null})", 0, 0.0, ""},
        {R"({})", 0, 0.0, ""},
        {R"({"bet_score_total":[1],"rate":{"a":1},"sort_order":[]})", 0, 0.0, ""},
    };
    for (const auto &c : cases) {
        const auto option = GuessDetailOption::modelWithDictionary(modelJson(c.option));
        ASSERT_TRUE(option) << c.option;
        EXPECT_EQ(option->bet_score_total, c.total) << c.option;
        EXPECT_DOUBLE_EQ(option->rate, c.rate) << c.option;
        // QString compares a null and an empty text as equal, so this check doesn't tell which of
        // the two a missing value gives.
        EXPECT_EQ(option->sort_order, c.sortOrder) << c.option;
    }
    // The mapper returns a null pointer for anything but a dictionary here, unlike the empty
    // object above, which still makes a record of defaults.
    EXPECT_FALSE(GuessDetailOption::modelWithDictionary(modelJson("[1,2]"))) << "an array is no record";
}

TEST(GuessModelRecordsTest, AGuessDetailNestsItsOptionsBetAndUser)
{
    // Numbers and texts are mixed on purpose, and the options hold a plain text between two
    // objects to show what the mapper does with elements that can't become records.
    const auto guess = GuessDetail::modelWithDictionary(modelJson(R"({"id":4001,"bet_status":"1","status":1,
        "currency_type":"b","bet_score_options":[100,"500",{"x":1}],
        "options":[{"id":"40011","name":"晨曦","bet_score":200},"junk",{"id":"40012","is_win":1}],
        "user":{"nickname":"峡谷观众","usable_score":"9800"}})"));
    ASSERT_TRUE(guess);
    EXPECT_EQ(guess->id, "4001");
    EXPECT_EQ(guess->bet_status, 1);
    EXPECT_EQ(guess->currency_type, "b");
    EXPECT_EQ(guess->bet_score_options, QVariantList({100, "500", QVariantMap{{"x", 1}}})) << "kept as sent";
    // "junk" is dropped without leaving a gap, so the option 40012 moves from the third place in
    // the reply to index 1.
    ASSERT_EQ(guess->options.size(), 2u) << "only objects make options";
    EXPECT_EQ(guess->options[0]->bet_score, 200);
    EXPECT_EQ(guess->options[1]->is_win, "1");
    EXPECT_EQ(guess->user->usable_score, 9800);
    // The nested bet exists even when the reply has none, so callers can read its defaults without
    // a null check; an empty id marks it as not placed.
    ASSERT_TRUE(guess->bet_record) << "no bet sent: an empty bet";
    EXPECT_EQ(guess->bet_record->result_status, 0);
    EXPECT_EQ(guess->bet_record->id, "");
    // The field itself reads 0 both when the countdown is missing and when it is zero. cameWith is
    // what tells the two apart.
    EXPECT_FALSE(guess->cameWith("bet_countdown_time"));
    EXPECT_TRUE(guess->cameWith("bet_status"));

    const auto counting = GuessDetail::modelWithDictionary(modelJson(R"({"bet_countdown_time":0})"));
    EXPECT_TRUE(counting->cameWith("bet_countdown_time")) << "a zero countdown still came";
    // A null counts as not sent, the same as a missing key.
    EXPECT_FALSE(GuessDetail::modelWithDictionary(modelJson(R"({"bet_countdown_time":null})"))->cameWith(
        "bet_countdown_time"));
}

TEST(GuessModelRecordsTest, ARecordRowCarriesOneIdPerBet)
{
    // The bet ids come as one text and one number and both must end up as texts. The fraction in
    // create_time shows that the time is kept as a floating-point value.
    const auto row = GuessRecord::modelWithDictionary(modelJson(R"({"sort":"31","can_bet":"1","result_status":4,
        "bet_record_id":["90001",90002],"bet_option":[{"id":"40011","rate":"1.85","create_time":1462665600.5},
        {"id":"40012","win_score":"0"}]})"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->sort, 31);
    EXPECT_TRUE(row->can_bet);
    EXPECT_EQ(row->result_status, 4);
    ASSERT_EQ(row->bet_option.size(), 2u);
    // There are as many ids as options, in the order of the reply, so an id and an option at the
    // same index belong together.
    EXPECT_EQ(row->bet_record_id, QStringList({"90001", "90002"}));
    EXPECT_DOUBLE_EQ(row->bet_option[0]->rate, 1.85);
    EXPECT_DOUBLE_EQ(row->bet_option[0]->create_time, 1462665600.5);
}

TEST(GuessModelRecordsTest, StatisticsKeepTheBalancesByCurrencyAsSent)
{
    const auto info = GuessInfo::modelWithDictionary(
        modelJson(R"({"usable_score_array":{"a":8650,"b":"120"},"bet_count":"12","max_continue_win_count":5})"));
    // The balances aren't converted on the way in: "b" was sent as text and is still text, so a
    // reader has to convert the value itself, as the next line does for "a".
    EXPECT_EQ(info->usable_score_array.value("b"), QVariant("120"));
    EXPECT_EQ(info->usable_score_array.value("a").toInt(), 8650);
    EXPECT_EQ(info->bet_count, 12);
    EXPECT_EQ(info->max_continue_win_count, 5);
    // A statistic missing from the reply reads as 0.
    EXPECT_EQ(info->lose_count, 0);
}

TEST(GuessModelRecordsTest, BoardRowsComeFromAnArrayInOrder)
{
    // A number and a null stand between the two objects. Both are skipped, so the fourth element
    // becomes rows[1] and the index in the result is not the index in the reply.
    const auto rows = GuessRank::modelsWithArray(
        modelJson(R"([{"rank":1,"user_nickname":"甲","win_score_total":"900"},7,null,{"rank":"2"}])"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->win_score_total, 900);
    EXPECT_EQ(rows[1]->rank, 2);
    EXPECT_TRUE(GuessCurrentRank::modelsWithArray(modelJson("[]")).empty());
    EXPECT_TRUE(GuessCurrentRank::modelsWithArray(modelJson(R"({"rank":1})")).empty()) << "an object is no array";
}

TEST(GuessModelRecordsTest, AMatchHasItsTeamsShareAndSources)
{
    // Numbers sent as text and the reverse are mixed again: match_id is a number read as text,
    // while status, timestamp and ding_team are texts read as numbers.
    const auto match = CompetitionDetail::modelWithDictionary(modelJson(R"({"match_id":3101,"status":"2","timestamp":"1462665600",
        "teams":[{"id":"1","name":"晨曦","score":"2"},{"id":"2","name":"怒潮","score":1}],
        "video_url":[{"source":"a","url":"http://127.0.0.1/v"}],"has_ding":1,"ding_team":"2",
        "share":{"title":"决赛","url":"http://127.0.0.1/s"}})"));
    ASSERT_TRUE(match);
    EXPECT_EQ(match->match_id, "3101");
    EXPECT_EQ(match->status, 2);
    EXPECT_DOUBLE_EQ(match->timestamp, 1462665600);
    ASSERT_EQ(match->teams.size(), 2u);
    EXPECT_EQ(match->teams[0]->score, 2);
    EXPECT_EQ(match->teams[1]->name, "怒潮");
    EXPECT_EQ(match->video_url.size(), 1);
    EXPECT_TRUE(match->has_ding);
    EXPECT_EQ(match->ding_team, 2);
    EXPECT_EQ(match->share->title, "决赛");
    EXPECT_EQ(match->share->desc, "");
    // The share record is made even from an empty match, so its fields can be read without testing
    // the pointer.
    EXPECT_EQ(CompetitionDetail::modelWithDictionary(modelJson("{}"))->share->url, "") << "always a share record";
}

TEST(GuessModelRecordsTest, TheParsedDocumentReadsLikeTheVariantTree)
{
    // The replies cover the places where two readers could part: an element that is no object, a
    // null id, a boolean in a number field, an array where the user record belongs, a text that is
    // no number, and a double far beyond the integer range.
    const char *replies[] = {
        R"({"id":4001,"bet_score_total":"48200","bet_countdown_time":0,"options":[{"rate":"1.85"},3,{"bet_score":7}]})",
        R"({"id":null,"bet_status":true,"bet_record":{"result_status":"4","percent_rank":55.5},"user":[]})",
        R"({"bet_score_options":[1,"2",null],"status":"x","bet_end_time":1e300})",
    };
    for (const char *reply : replies) {
        const QJsonDocument document = QJsonDocument::fromJson(reply);
        // One reading goes through a QVariant tree and the other straight from the JSON object.
        // Both entry points have to give the same record, so a change to one conversion rule must
        // be made in both.
        const auto tree = GuessDetail::modelWithDictionary(document.toVariant());
        const auto direct = GuessDetail::modelWithJSON(document.object());
        ASSERT_TRUE(tree && direct) << reply;
        EXPECT_EQ(direct->id, tree->id) << reply;
        EXPECT_EQ(direct->bet_score_total, tree->bet_score_total) << reply;
        EXPECT_EQ(direct->bet_status, tree->bet_status) << reply;
        EXPECT_EQ(direct->status, tree->status) << reply;
        EXPECT_DOUBLE_EQ(direct->bet_end_time, tree->bet_end_time) << reply;
        EXPECT_EQ(direct->bet_score_options, tree->bet_score_options) << reply;
        // The sizes must match before the loop, which indexes both lists by the length of one.
        ASSERT_EQ(direct->options.size(), tree->options.size()) << reply;
        for (size_t i = 0; i < direct->options.size(); ++i) {
            EXPECT_DOUBLE_EQ(direct->options[i]->rate, tree->options[i]->rate) << reply;
            EXPECT_EQ(direct->options[i]->bet_score, tree->options[i]->bet_score) << reply;
        }
        EXPECT_EQ(direct->bet_record->result_status, tree->bet_record->result_status) << reply;
        EXPECT_EQ(direct->bet_record->percent_rank, tree->bet_record->percent_rank) << reply;
        // Presence is compared as well as value, since a zero countdown and a missing one look
        // alike in the field.
        EXPECT_EQ(direct->cameWith("bet_countdown_time"), tree->cameWith("bet_countdown_time")) << reply;
        EXPECT_EQ(direct->cameWith("id"), tree->cameWith("id")) << reply;
    }
    // The bare 2 in the middle is skipped by the direct array reader as it is by the one for
    // variants, leaving two rows.
    EXPECT_EQ(GuessRank::modelsWithJSONArray(QJsonDocument::fromJson(R"([{"rank":1},2,{"rank":"3"}])").array()).size(),
              2u);
}

// Board rows of changing shapes: keys missing, added in front (so every
// later key sits elsewhere) or null, and whole numbers in every text form,
// read from the parsed document row after row just as from the variant tree.
TEST(GuessModelRecordsTest, RowsOfChangingShapesReadLikeTheVariantTree)
{
    const char *board = R"([
        {"id":"1","rank":1,"win_count":"150","bet_score_total":"99500","user_nickname":"甲"},
        {"id":"2","rank":2,"win_count":"+3","bet_score_total":" -5 ","user_nickname":"乙"},
        {"aaa":0,"abc":[1],"id":"3","rank":"007","win_count":"-0","bet_score_total":"123456789012345678"},
        {"rank":"1234567890123456789","win_count":"99999999999999999999","bet_score_total":"1e3"},
        {"id":null,"rank":"","win_count":"-","bet_score_total":"+","user_nickname":null,"名字":"x"},
        {"id":"6","rank":"12abc","win_count":"٣","bet_score_total":"-9223372036854775808"},
        {"id":"1","rank":1,"win_count":"150","bet_score_total":"99500","user_nickname":"甲"}
    ])";
    const QJsonDocument document = QJsonDocument::fromJson(board);
    ASSERT_TRUE(document.isArray());
    const auto tree = GuessRank::modelsWithArray(document.toVariant());
    const auto direct = GuessRank::modelsWithJSONArray(document.array());
    // All seven elements are objects, so none may be dropped; the row numbers used below rely on
    // that.
    ASSERT_EQ(tree.size(), 7u);
    ASSERT_EQ(direct.size(), tree.size());
    for (size_t i = 0; i < tree.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(direct[i]->id, tree[i]->id);
        // Equality alone treats a null and an empty QString as the same, so being null is compared
        // separately.
        EXPECT_EQ(direct[i]->id.isNull(), tree[i]->id.isNull());
        EXPECT_EQ(direct[i]->rank, tree[i]->rank);
        EXPECT_EQ(direct[i]->win_count, tree[i]->win_count);
        EXPECT_EQ(direct[i]->bet_score_total, tree[i]->bet_score_total);
        EXPECT_EQ(direct[i]->user_nickname, tree[i]->user_nickname);
    }
    // The readings themselves, so both cannot be wrong alike.
    const qint64 expected[][3] = {{1, 150, 99500},
                                  {2, 3, -5},
                                  {7, 0, 123456789012345678},
                                  {1234567890123456789, 0, 1000},
                                  {0, 0, 0},
                                  {0, 0, std::numeric_limits<qint64>::min()},
                                  {1, 150, 99500}};
    // Rank "007" reads as 7, "+3" as 3 and " -5 " as -5. A whole number too large for 64 bits
    // gives 0, not the nearest limit, while "1e3" gives 1000. "12abc", a lone sign and a digit
    // outside ASCII give 0. The smallest 64-bit value survives intact, which a reader that builds
    // the positive number first and then negates it could get wrong.
    for (size_t i = 0; i < direct.size(); ++i) {
        EXPECT_EQ(direct[i]->rank, expected[i][0]) << "row " << i;
        EXPECT_EQ(direct[i]->win_count, expected[i][1]) << "row " << i;
        EXPECT_EQ(direct[i]->bet_score_total, expected[i][2]) << "row " << i;
    }
    EXPECT_EQ(direct[2]->id, "3") << "found although every key moved";
    EXPECT_TRUE(direct[3]->id.isNull()) << "a missing text stays absent";
    // The last row repeats the first one after five rows of other shapes, so whatever a reader
    // keeps from row to row must not spoil a return to the earlier layout.
    EXPECT_EQ(direct[6]->user_nickname, "甲");
}
