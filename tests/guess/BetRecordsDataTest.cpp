// A guess with all of the user's bets on it split into one row per bet, as
// the guess-record lists show it, and a bet record read back as a guess.
#include "GuessRecordReaders.h"

#include "guess/BetInfoV2.h"
#include "guess/BetRecordNew.h"
#include "guess/BetRecordsData.h"

#include "core/QStringPrinter.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace {

// A guess with one bet per name (named after the team bet on, id "o<k>") and
// the given record ids; "league" is a key no field names.
QByteArray betRecordsDataGuess(const QStringList &bets, const QJsonArray &recordIds)
{
    // The ids count up from o0, so bets stay distinguishable even when two are on the same team,
    // as in the cases that name 晨曦战队 twice.
    QJsonArray options;
    for (qsizetype k = 0; k < bets.size(); ++k)
        options.append(QJsonObject{{"id", QStringLiteral("o%1").arg(k)}, {"name", bets.at(k)}, {"bet_score", 100}});
    const QJsonObject guess{{"title", "晨曦战队 vs 怒潮战队"}, {"sort", "1005"},      {"bet_info_id", "3101"},
                            {"league", "春季赛"},              {"bet_option", options}, {"bet_record_id", recordIds}};
    return QJsonDocument(guess).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(BetRecordsDataTest, EveryBetBecomesOneRowWithItsRecordIdAndTheGuessAround)
{
    // Bets and record ids are paired by position, and the bets alone decide the number of rows.
    // With three bets and the ids 90500 and 90499, row 2 gets an empty id; with one bet and two
    // ids, the second id gets no row.
    const struct {
        const char *desc;
        QStringList bets;
        QJsonArray recordIds;
        QStringList rowIds; // each row's bet_record_id_team
    } cases[] = {
        {"one bet", {"晨曦战队"}, {"90500"}, {"90500"}},
        {"two bets", {"晨曦战队", "怒潮战队"}, {"90500", "90499"}, {"90500", "90499"}},
        {"three bets, record ids as numbers", {"晨曦战队", "怒潮战队", "晨曦战队"}, {90500, 90499, 90498},
         {"90500", "90499", "90498"}},
        {"three bets and two ids: the last bet keeps its row, with no id", {"晨曦战队", "怒潮战队", "晨曦战队"},
         {"90500", "90499"}, {"90500", "90499", ""}},
        {"two bets and no ids", {"晨曦战队", "怒潮战队"}, {}, {"", ""}},
        {"more ids than bets: one row per bet", {"晨曦战队"}, {"90500", "90499"}, {"90500"}},
        {"no bets: no rows", {}, {"90500"}, {}},
    };
    for (const auto &c : cases) {
        // Each case runs through every reader the helper supplies, and the reader's name goes into
        // the failure text to tell the runs apart.
        for (const auto &reader : dataPackRecordReaders<BetRecordsData>()) {
            const std::string where = std::string(c.desc) + ", " + reader.name;
            const auto guess = reader.read(betRecordsDataGuess(c.bets, c.recordIds));
            const auto rows = guess->rowsPerBet();
            // What every row holds besides its own bet: the guess read again from what it writes back.
            const auto reread = BetRecordsData::createWithDictionary(guess->jsonDictionary());
            QJsonObject guessValues = guessrecords::fieldsOf(*reread);
            // The bet and its record id are the two fields that differ from row to row, so they
            // are taken out here and from each row below. Everything left must be equal.
            guessValues.remove("option");
            guessValues.remove("bet_record_id_team");
            // Stops the test on a wrong count, because the loop uses the row index to look into
            // rowIds and bets. Each case must list as many rowIds as bets for those lookups to
            // stay in range.
            ASSERT_EQ(rows.size(), size_t(c.rowIds.size())) << where;
            for (size_t i = 0; i < rows.size(); ++i) {
                const auto &row = *rows[i];
                const std::string at = where + ", row " + std::to_string(i);
                EXPECT_EQ(row.bet_record_id_team, c.rowIds.at(qsizetype(i))) << at;
                ASSERT_TRUE(row.option) << at;
                // Compares the handles, not the fields: the row has to share the guess's option,
                // and a copy with equal values would fail.
                EXPECT_EQ(row.option, guess->bet_option.recordAt(qsizetype(i))) << at << ": the guess's own bet";
                EXPECT_EQ(row.option->name, c.bets.at(qsizetype(i))) << at;
                QJsonObject rowValues = guessrecords::fieldsOf(row);
                rowValues.remove("option");
                rowValues.remove("bet_record_id_team");
                EXPECT_EQ(rowValues, guessValues) << at;
                EXPECT_EQ(row.sort, "1005") << at << ": the next page's cursor";
                // The full id list stays on each row next to the row's single id. With two bets,
                // row 0 has 90500 as its own id but still lists both 90500 and 90499.
                EXPECT_EQ(row.bet_record_id.texts(), guess->bet_record_id.texts()) << at;
                EXPECT_TRUE(row.extrInfo().toMap().contains("league")) << at << ": the guess's leftovers";
                EXPECT_NE(rows[i], guess) << at << ": a record of its own";
            }
        }
    }
}

// Follows one reply through two types: it is read as a BetRecordNew, written out as a dictionary,
// and that dictionary is read as a BetInfoV2. The keys written by the first must therefore be ones
// the second understands.
TEST(BetRecordsDataTest, ABetRecordWrittenBackReadsAsAGuess)
{
    // Numbers and texts are mixed on purpose for the checks below: code, the times and the scores
    // arrive as numbers but are expected as text, so 200 becomes "200" and 1462060800 becomes
    // "1462060800".
    const QByteArray reply = R"j({"code": 200, "message": "", "data": {
        "id": "3087", "title": "星河战队 vs 晨曦战队", "currency_type": "a", "related_id": "5497",
        "bet_start_time": 1462060800, "bet_end_time": 1462071600, "bet_score_options": [100, 500],
        "options": [{"id": "30871", "name": "星河战队", "rate": 1.6, "sort_order": "1", "bet_score_total": 30100},
                    {"id": "30872", "name": "晨曦战队", "rate": 2.35, "sort_order": "2", "bet_score_total": 22950}],
        "bet_record": {"id": "90412", "result_status": 0, "sort_order": "2"},
        "user": {"nickname": "峡谷观众", "usable_score": 8650, "usable_score_array": []},
        "season": "S3"}})j";
    for (const auto &reader : dataPackRecordReaders<BetRecordNew>()) {
        const auto guess = BetInfoV2::createWithDictionary(reader.read(reply)->jsonDictionary());
        ASSERT_TRUE(guess->data) << reader.name;
        const BetInfoV2Data &data = *guess->data;
        EXPECT_EQ(guess->code, "200") << reader.name;
        EXPECT_EQ(data.id, "3087") << reader.name;
        EXPECT_EQ(data.title, "星河战队 vs 晨曦战队") << reader.name;
        EXPECT_EQ(data.currency_type, "a") << reader.name;
        EXPECT_EQ(data.bet_start_time, "1462060800") << reader.name;
        EXPECT_EQ(data.bet_end_time, "1462071600") << reader.name;
        EXPECT_EQ(data.bet_score_options.texts(), QStringList({"100", "500"})) << reader.name;
        ASSERT_TRUE(data.user) << reader.name;
        EXPECT_EQ(data.user->usable_score, "8650") << reader.name;
        const auto options = data.options.records();
        // Both options must be there before the second is read by index.
        ASSERT_EQ(options.size(), 2u) << reader.name;
        const QJsonObject second = guessrecords::fieldsOf(*options[1]);
        // The whole field set is compared, including fields the reply doesn't give, which must
        // read as empty text. The rate 2.35 has to come through as "2.35", without added digits
        // from the floating-point value.
        const QJsonObject expected{{"id", "30872"}, {"name", "晨曦战队"}, {"rate", "2.35"}, {"sort_order", "2"},
                                   {"bet_score_total", "22950"}, {"bet_score", ""}, {"is_win", ""},
                                   {"cover_url", ""}, {"option_content", ""}, {"bet_count", ""}};
        EXPECT_EQ(second, expected) << reader.name;
        // What the guess has no field for travels as leftovers: the bet, and
        // the bet record's own leftovers.
        const QVariantMap leftovers = data.extrInfo().toMap();
        // The bet is still a nested map among the leftovers. If it were missing, toMap() would
        // give an empty map and the comparison would fail without a crash.
        EXPECT_EQ(leftovers.value("bet_record").toMap().value("id"), "90412") << reader.name;
        EXPECT_EQ(leftovers.value("season"), "S3") << reader.name;
    }
}
