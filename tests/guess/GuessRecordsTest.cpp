// The guessing records read from reply texts, each case three ways (the
// reply parser the request object uses, a value QJsonDocument decoded, the
// dictionary tree): which fields are set, to what text, and which keys stay
// behind in extrInfo.
#include "GuessRecordReaders.h"

#include "guess/BetGuess.h"
#include "guess/BetInfoV2.h"
#include "guess/BetInfoV2DataBet_score_options.h"
#include "guess/BetRankList.h"
#include "guess/BetRecordNew.h"
#include "guess/BetRecordNewDataBet_score_options.h"
#include "guess/BetRecords.h"

#include "core/QStringPrinter.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One reply with what a single record in it should hold afterwards. The pick function returns a
// plain pointer into the record that was read, so it is valid only while that record lives.
template <class R>
struct GuessReadCase {
    const char *desc;
    QByteArray reply;
    // The record the case looks at; the reply itself when empty.
    std::function<const KBaseContent *(const R &)> pick;
    // A JSON object of the fields to check ("(unset)", "(record)", a list).
    QByteArray fields;
    // An empty string means that a dictionary is kept but no key is left in it, which is a
    // different result from "(none kept)".
    QString leftovers; // extrInfo's keys, sorted, or "(none kept)"
    bool othersEmpty = false; // every field the case does not name reads ""
};

// Runs every case through each reader and compares the picked record field by field. The readers
// share one expectation, so a difference between two of them shows up as a failure that names the
// reader.
template <class R>
void checkGuessReadCases(const std::vector<GuessReadCase<R>> &cases)
{
    for (const auto &c : cases) {
        const QJsonObject expected = QJsonDocument::fromJson(c.fields).object();
        // Malformed JSON in a case would parse to an empty object, and the loop over it would
        // check nothing and pass.
        ASSERT_FALSE(expected.isEmpty()) << c.desc << ": the expectation is an object";
        for (const auto &reader : dataPackRecordReaders<R>()) {
            const std::string where = std::string(c.desc) + ", " + reader.name;
            const auto record = reader.read(c.reply);
            // Pick functions return null when a parent record is missing, and the assertion below
            // turns that into a failure with the case's name instead of a crash.
            const KBaseContent *picked = c.pick ? c.pick(*record) : record.get();
            ASSERT_NE(picked, nullptr) << where;
            // Fields come back as descriptions, so "(unset)" and an empty text stay
            // distinguishable in the comparisons below.
            const QJsonObject got = guessrecords::fieldsOf(*picked);
            for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
                EXPECT_EQ(got.value(it.key()), it.value()) << where << ": " << it.key().toStdString();
            // The flag is part of the loop condition, so the loop doesn't run for cases that leave
            // it off; those cases say nothing about the fields they don't name.
            for (auto it = got.constBegin(); c.othersEmpty && it != got.constEnd(); ++it) {
                if (!expected.contains(it.key())) {
                    // An empty text is required here, not "(unset)": the record was read from an
                    // object, and a key missing there sets its field to "".
                    EXPECT_EQ(it.value(), QJsonValue("")) << where << ": " << it.key().toStdString();
                }
            }
            EXPECT_EQ(guessrecords::leftoverKeys(*picked), c.leftovers) << where;
        }
    }
}

// Turns a nested record of whatever type into the base pointer the checks use, so the lambdas
// needn't name the type. The record that was read still owns the part.
template <class P>
const KBaseContent *guessRecordsPart(const std::shared_ptr<P> &part)
{
    return part.get();
}

} // namespace

TEST(GuessRecordsTest, StatisticsKeepNothingTheyDoNotName)
{
    const auto data = [](const BetGuess &r) { return guessRecordsPart(r.data); };
    // These payloads end with no leftover dictionary, even when the reply has keys such as rank
    // that match no field. The last case differs from the others: an array in place of the object
    // still makes the payload, but its fields stay "(unset)" because nothing was read into them.
    checkGuessReadCases<BetGuess>({
        {"only win_count, as a number", R"j({"code": 200, "data": {"win_count": 3}})j", {},
         R"j({"code": "200", "data": "(record)", "message": "", "list_size": ""})j", "(none kept)"},
        {"the payload of the same reply", R"j({"code": 200, "data": {"win_count": 3}})j", data,
         R"j({"win_count": "3"})j", "(none kept)", true},
        {"a key outside the table leaves no trace", R"j({"code": 200, "rule": 1, "data": {"honor": "x", "rank": 9}})j",
         data, R"j({"honor": "x", "max_continue_win_count": ""})j", "(none kept)", true},
        {"data that is no object still makes the payload, with nothing set", R"j({"code": 200, "data": [1]})j", data,
         R"j({"honor": "(unset)", "usable_score": "(unset)", "max_continue_win_count": "(unset)"})j", "(none kept)"},
    });
}

TEST(GuessRecordsTest, AGuessTakesArraysOutOfItsLeftoversOnlyWhenFilledButTheStakesAlways)
{
    const auto data = [](const BetInfoV2 &r) { return guessRecordsPart(r.data); };
    const auto user = [](const BetInfoV2 &r) { return r.data ? r.data->user.get() : nullptr; };
    // The payload is tested before its options are reached, so a missing one reaches the check as
    // null.
    const auto firstOption = [](const BetInfoV2 &r) { return r.data ? r.data->options.recordAt(0).get() : nullptr; };
    // An array key leaves extrInfo in two different ways. "options" goes only once it has given
    // elements, so [] and "two" both leave it behind, while "bet_score_options" goes in any case.
    // Empty stakes are dropped, so [100, "", 500] gives "100" and "500". The \n in the object
    // stake's expectation is left by the raw string for the JSON parser, which makes it a line
    // break.
    checkGuessReadCases<BetInfoV2>({
        {"empty options stay, empty stakes leave",
         R"j({"code": 200, "data": {"options": [], "bet_score_options": []}})j", data,
         R"j({"options": [], "bet_score_options": [], "user": "(record)"})j", "options"},
        {"stakes of a number, an empty text and a number",
         R"j({"data": {"id": "7", "bet_score_options": [100, "", 500], "options": [{"id": "1"}]}})j", data,
         R"j({"id": "7", "bet_score_options": ["100", "500"], "options": ["(record)"]})j", ""},
        {"arrays given as texts: empty, options stay, stakes leave",
         R"j({"data": {"options": "two", "bet_score_options": "100"}})j", data,
         R"j({"options": [], "bet_score_options": []})j", "options"},
        {"a stake that is an object keeps its description, as any text array does",
         R"j({"data": {"bet_score_options": [{"v": 1}]}})j", data,
         R"j({"bet_score_options": ["{\n    v = 1;\n}"]})j", ""},
        {"unnamed keys stay in the payload", R"j({"data": {"title": "谁赢？", "match_stage": "小组赛"}})j", data,
         R"j({"title": "谁赢？", "content": ""})j", "match_stage"},
        {"odds as a fraction, the winner flag as true",
         R"j({"data": {"options": [{"rate": 1.85, "is_win": true, "sort_order": 2, "logo": "x"}]}})j", firstOption,
         R"j({"rate": "1.85", "is_win": "1", "sort_order": "2", "bet_score": ""})j", "logo"},
        {"no user block still makes the user, with nothing set", R"j({"data": {"id": "7"}})j", user,
         R"j({"usable_score": "(unset)", "usable_score_array": "(unset)"})j", "(none kept)"},
        {"the balance list is never read: it stays behind",
         R"j({"data": {"user": {"usable_score": 8650, "usable_score_array": [{"a": 1}]}}})j", user,
         R"j({"usable_score": "8650", "usable_score_array": "(unset)"})j", "usable_score_array"},
        {"no data makes the guess, with nothing set", R"j({"code": 200})j", data,
         R"j({"id": "(unset)", "options": "(unset)", "bet_score_options": "(unset)", "user": "(unset)"})j",
         "(none kept)"},
        {"the reply's own leftovers", R"j({"code": 200, "list_size": 1, "trace": "a1"})j", {},
         R"j({"code": "200", "list_size": "1", "message": "", "data": "(record)"})j", "trace"},
    });
}

// Repeats the main rules of the guess for the record of a placed bet, whose options and user are
// types of their own and could drift apart from the guess's.
TEST(GuessRecordsTest, ABetRecordReadsItsBetOptionsAndUserAsTheGuessDoes)
{
    const auto data = [](const BetRecordNew &r) { return guessRecordsPart(r.data); };
    const auto bet = [](const BetRecordNew &r) { return r.data ? r.data->bet_record.get() : nullptr; };
    const auto user = [](const BetRecordNew &r) { return r.data ? r.data->user.get() : nullptr; };
    const auto firstOption = [](const BetRecordNew &r) {
        return r.data ? r.data->options.recordAt(0).get() : nullptr;
    };
    // The same option keys end differently here: bet_score and is_win fill fields in the guess's
    // option, but this option has no such fields, so both remain in extrInfo. A missing bet still
    // makes a bet record, so its "(unset)" id, and not a null pointer, shows that none was sent.
    checkGuessReadCases<BetRecordNew>({
        {"empty options stay, empty stakes leave", R"j({"data": {"options": [], "bet_score_options": []}})j", data,
         R"j({"options": [], "bet_score_options": [], "bet_record": "(record)", "user": "(record)"})j", "options"},
        {"the bet and its result",
         R"j({"data": {"bet_record": {"id": "90412", "result_status": 0, "percent_rank": 86.5, "sort_order": "2"}}})j",
         bet, R"j({"id": "90412", "result_status": "0", "percent_rank": "86.5", "sort_order": "2", "share_url": ""})j",
         ""},
        {"an option has no per-user keys: they stay behind",
         R"j({"data": {"options": [{"id": "1", "rate": 2.35, "bet_score": 100, "is_win": 1}]}})j", firstOption,
         R"j({"id": "1", "rate": "2.35", "name": ""})j", "bet_score is_win"},
        {"the user's nickname; the balance list stays behind",
         R"j({"data": {"user": {"nickname": "峡谷观众", "usable_score": 10, "usable_score_array": [1]}}})j", user,
         R"j({"nickname": "峡谷观众", "usable_score": "10", "usable_score_array": "(unset)"})j", "usable_score_array"},
        {"no bet makes the bet, with nothing set", R"j({"data": {"id": "3"}})j", bet,
         R"j({"id": "(unset)", "result_status": "(unset)"})j", "(none kept)"},
    });
}

TEST(GuessRecordsTest, ARecordsPageKeepsEmptyListsBehindAndNeverReadsTheSplitFields)
{
    const auto first = [](const BetRecords &r) { return r.data.recordAt(0).get(); };
    // Two levels can be missing here, so the row is tested before its first bet is taken.
    const auto firstBet = [](const BetRecords &r) {
        const auto row = r.data.recordAt(0);
        return row ? row->bet_option.recordAt(0).get() : nullptr;
    };
    // Unlike the stakes of a guess, bet_record_id follows the rule for filled arrays and stays
    // behind when empty. The split's fields, such as bet_record_id_team and option, exist for the
    // rows that the list makes one per staked option. A reply that happens to carry those keys
    // must not fill them, so they stay "(unset)" and their values are left in extrInfo.
    checkGuessReadCases<BetRecords>({
        {"no data: an empty list", R"j({"code": 200, "list_size": 5})j", {},
         R"j({"code": "200", "data": [], "list_size": "5", "message": ""})j", ""},
        {"an empty data list stays behind", R"j({"code": 200, "data": []})j", {}, R"j({"data": []})j", "data"},
        {"empty record ids and bets stay behind",
         R"j({"data": [{"title": "谁赢？", "bet_record_id": [], "bet_option": []}]})j", first,
         R"j({"title": "谁赢？", "bet_record_id": [], "bet_option": []})j", "bet_option bet_record_id"},
        {"filled ones leave; record ids are texts",
         R"j({"data": [{"bet_record_id": [90500, "90499"], "bet_option": [{"id": "1"}], "sort": 1008}]})j", first,
         R"j({"bet_record_id": ["90500", "90499"], "bet_option": ["(record)"], "sort": "1008"})j", ""},
        {"the split's fields are not read from a reply",
         R"j({"data": [{"bet_record_id_team": "9", "option": {"id": "1"}, "result_number": "3", "title": "t"}]})j",
         first,
         R"j({"bet_record_id_team": "(unset)", "option": "(unset)", "result_number": "(unset)", "title": "t"})j",
         "bet_record_id_team option result_number"},
        {"a bet", R"j({"data": [{"bet_option": [{"bet_score": 100, "rate": 1.5, "win_score": -100, "odd": 1}]}]})j",
         firstBet, R"j({"bet_score": "100", "rate": "1.5", "win_score": "-100", "name": ""})j", "odd"},
    });
}

TEST(GuessRecordsTest, ARankingAlwaysHasItsPeriodButAListOnlyFromAnObject)
{
    const auto data = [](const BetRankList &r) { return guessRecordsPart(r.data); };
    // Builds a pick function for the given row. The index is captured by value because the
    // returned function outlives this call.
    const auto row = [](int i) {
        return [i](const BetRankList &r) { return r.data ? r.data->list.recordAt(i).get() : nullptr; };
    };
    // Three cases share this reply: one looks at the list and the other two at its rows. The line
    // break inside the text falls between two keys, where JSON allows it.
    const QByteArray rows = R"j({"data": {"list": [{"rank": "1", "reward": "1000金币"}, {"rank": null,
        "is_self": 1, "status": 1, "medal": "gold"}]}})j";
    // Whether the list is set depends on the type of data. For [] or null the payload is made but
    // its list stays "(unset)", while an object without the key gives an empty list. A null rank
    // counts as read: it becomes "" and its key isn't left over. Elements that are no objects keep
    // their place in this list, unlike in the typed guess records, which drop them.
    checkGuessReadCases<BetRankList>({
        {"seconds as a number, no rows",
         R"j({"code": 200, "data": {"time_length": 3725, "list": []}})j", data,
         R"j({"time_length": "3725", "list": [], "start_time": "", "end_time": ""})j", "list"},
        {"data as an empty array: no list at all", R"j({"code": 200, "data": []})j", data,
         R"j({"list": "(unset)", "time_length": "(unset)"})j", "(none kept)"},
        {"data as null: no list at all", R"j({"code": 200, "data": null})j", data, R"j({"list": "(unset)"})j",
         "(none kept)"},
        {"an object without a list: an empty one", R"j({"data": {"start_time": "2016-05-02"}})j", data,
         R"j({"list": [], "start_time": "2016-05-02"})j", ""},
        {"rows in the reply's order", rows, data, R"j({"list": ["(record)", "(record)"]})j", ""},
        {"the first row", rows, row(0), R"j({"rank": "1", "reward": "1000金币", "is_self": ""})j", ""},
        {"flags as numbers, a null rank", rows, row(1), R"j({"rank": "", "is_self": "1", "status": "1"})j", "medal"},
        {"elements that are no objects are kept as the generic rule keeps them",
         R"j({"data": {"list": [{"rank": "1"}, "x", [2]]}})j", data, R"j({"list": ["(record)", "x", ["2"]]})j", ""},
    });
}

// Neither key is taken into a field, so both must still be found in extrInfo, where a reader of
// the record has to look for them.
TEST(GuessRecordsTest, AStakeChoiceRecordKeepsItsWholeSource)
{
    const QByteArray text = R"j({"amount": 100, "label": "一百"})j";
    for (const auto &reader : dataPackRecordReaders<BetInfoV2DataBet_score_options>())
        EXPECT_EQ(guessrecords::leftoverKeys(*reader.read(text)), "amount label") << reader.name;
    // The type of the bet record's stakes is separate from the one above and needs its own run,
    // though the expectation is the same.
    for (const auto &reader : dataPackRecordReaders<BetRecordNewDataBet_score_options>())
        EXPECT_EQ(guessrecords::leftoverKeys(*reader.read(text)), "amount label") << reader.name;
}
