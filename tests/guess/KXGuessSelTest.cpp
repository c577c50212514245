// The option records of the option selector, through every reader: the two
// fields whose keys differ from their names, nothing kept beside the fields,
// and the option list's elements by kind.
#include "GuessRecordReaders.h"

#include "guess/KXGuessSel.h"

#include "core/QStringPrinter.h"

#include <gtest/gtest.h>

// Feeds each text to every reader that dataPackRecordReaders offers, so all ways of building an
// option must agree. ID is filled from "id" and guessID from "guessId", with exact case; a number
// such as 30871 arrives as text.
TEST(KXGuessSelTest, AnOptionReadsIdAndGuessIdUnderTheirOwnKeysAndKeepsNoLeftovers)
{
    const struct {
        const char *desc;
        QByteArray text;
        QString id, guess, name;
    } cases[] = {
        {"the keys as sent", R"({"id": 30871, "guessId": "3087", "name": "星河战队", "extra": 1})", "30871", "3087",
         "星河战队"},
        {"member names are no keys", R"({"ID": "30871", "guessID": "3087", "name": "晨曦"})", "", "", "晨曦"},
        {"nothing sent", R"({})", "", "", ""},
    };
    for (const auto &c : cases) {
        for (const auto &reader : dataPackRecordReaders<KXGuessSelData>()) {
            const auto option = reader.read(c.text);
            EXPECT_EQ(option->ID, c.id) << c.desc << ", " << reader.name;
            EXPECT_EQ(option->guessID, c.guess) << c.desc << ", " << reader.name;
            EXPECT_EQ(option->name, c.name) << c.desc << ", " << reader.name;
            // The "extra" key of the first row has no field and must be dropped, as must the
            // wrongly cased keys of the second.
            EXPECT_EQ(guessrecords::leftoverKeys(*option), "(none kept)") << c.desc << ", " << reader.name;
        }
    }
}

// Mixes numbers, a boolean, null and text to show that each becomes text: 1.6 gives "1.6", true
// gives "1" and null gives "". bet_status is not sent at all and still reads as empty.
TEST(KXGuessSelTest, EveryFieldIsTextAndEmptyWhenMissing)
{
    const QByteArray text = R"({"id": 1, "name": "是", "bet_score_total": 3000, "rate": 1.6,
        "option_content": "", "is_win": true, "cover_url": null, "sort_order": "2", "bet_score": 500,
        "bet_count": 12, "guessId": 9, "usable_score": 8650, "status": 2})";
    for (const auto &reader : dataPackRecordReaders<KXGuessSelData>()) {
        const QJsonObject got = guessrecords::fieldsOf(*reader.read(text));
        // Comparing the whole object also catches a field that is missing or one too many, not
        // just a wrong value.
        const QJsonObject expected{{"id", "1"},          {"name", "是"},        {"bet_score_total", "3000"},
                                   {"rate", "1.6"},      {"option_content", ""}, {"is_win", "1"},
                                   {"cover_url", ""},    {"sort_order", "2"},   {"bet_score", "500"},
                                   {"bet_count", "12"},  {"guessId", "9"},      {"usable_score", "8650"},
                                   {"status", "2"},      {"bet_status", ""}};
        EXPECT_EQ(got, expected) << reader.name;
    }
}

// The last row sends six elements and keeps four: the empty text and the null are dropped, 5
// becomes "5", and the nested list stays a list with its own record and text.
TEST(KXGuessSelTest, TheListHoldsRecordsNestedListsAndTextsAndIsEmptyWithoutAList)
{
    const struct {
        const char *desc;
        QByteArray text;
        QJsonArray elements;
    } cases[] = {
        {"no data", R"({"code": 200})", {}},
        {"data a dictionary", R"({"data": {"id": "1"}})", {}},
        {"data a text", R"({"data": "1,2"})", {}},
        {"data null", R"({"data": null})", {}},
        {"records, a nested list, texts and empties",
         R"({"data": [{"id": "1"}, [{"id": "2"}, "x"], 5, "", null, "是"]})",
         QJsonArray{"(record)", QJsonArray{"(record)", "x"}, "5", "是"}},
    };
    for (const auto &c : cases) {
        for (const auto &reader : dataPackRecordReaders<KXGuessSel>()) {
            const auto list = reader.read(c.text);
            // Even without a usable list the container exists and is empty, so callers can read it
            // without a null check.
            EXPECT_FALSE(list->data.isNull()) << c.desc << ", " << reader.name;
            EXPECT_EQ(guessrecords::fieldsOf(*list).value("data"), QJsonValue(c.elements))
                << c.desc << ", " << reader.name;
            EXPECT_EQ(guessrecords::leftoverKeys(*list), "(none kept)") << c.desc << ", " << reader.name;
        }
    }
    // Builds the list from a variant map instead of JSON text and reads an element back as a typed
    // record, which the placeholder "(record)" above does not show.
    const auto list = KXGuessSel::createWithDictionary(QVariantMap{{"data", QVariantList{QVariantMap{{"id", "4"}}}}});
    ASSERT_NE(list->data.recordAt(0), nullptr);
    EXPECT_EQ(list->data.recordAt(0)->ID, "4");
}
