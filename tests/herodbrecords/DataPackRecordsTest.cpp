// The records of the pack's tables: a row of each table, and a whole table
// document, read from the pack's JSON text.
#include "DataPackRecordReaders.h"

#include "herodb/model/EquipmentInfo.h"
#include "herodb/model/EquipmentInfoData.h"
#include "herodb/model/EquipmentType.h"
#include "herodb/model/EquipmentTypeData.h"
#include "herodb/model/HeroInfo.h"
#include "herodb/model/HeroInfoData.h"
#include "herodb/model/HeroSummonerInfo.h"
#include "herodb/model/HeroSummonerInfoData.h"
#include "herodb/model/HeroType.h"
#include "herodb/model/HeroTypeData.h"
#include "herodb/model/SkillInfo.h"
#include "herodb/model/SkillInfoData.h"
#include "inscription/model/HeroInscriptionInfo.h"
#include "inscription/model/HeroInscriptionInfoData.h"
#include "inscription/model/HeroSkinInfoData.h"

#include "network/KXArray.h"
#include "network/KXRecordFields.h"

#include "core/QStringPrinter.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace {

// The keys of a hero row, in the order the pack's documentation lists them.
const QStringList kDataPackHeroKeys = {
    "hard_degree", "price_text", "team_tips", "best_equips_2_name", "id", "use_tips", "left_defence_property",
    "price_diamond", "life", "icon_big_ossdata", "aw_middle_equip_list", "videoimg_ossdata", "conterhero",
    "left_attack_property", "herotype", "against_tips", "skill_effect", "best_equips_2_eqId", "combo_2_skills",
    "right_basic_property", "combo_2_name", "base_equip_list", "recommend_summoner_skill", "suggest_reason",
    "recommend_point", "icon_ossdata", "right_attack_property", "fw_middle_equip_list", "describes", "born_time",
    "right_defence_property", "name", "best_equips_1_name", "recommend_point_des", "combo_1_skills",
    "pop_inscription_four", "left_basic_property", "combo_1_name", "fw_base_equip_list", "fw_later_euip_list",
    "best_equips_1_eqId", "beconteredhero", "price_countout", "bestpartner", "pop_inscription_five", "nickname",
    "price_gold", "icon_small_ossdata", "middle_equip_list", "video_ossdata", "attack", "hero_name",
    "later_euip_list", "aw_later_euip_list", "aw_base_equip_list"};

// The added brackets make the text an array element, so a bare scalar such as 3 parses as well as
// an object does. Text that does not parse leaves an empty array, and at(0) then gives an
// undefined value.
QJsonValue dataPackRecordsJson(const QByteArray &text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

// Each field's text, by key; "(unset)" for a field nothing was read into.
QJsonObject dataPackRecordsFieldTexts(const KBaseContent &record)
{
    // A QJsonObject keeps its keys sorted, so comparing two of these ignores the order in which
    // the record declares its fields; the hero row test checks that order separately.
    QJsonObject texts;
    // The marker keeps a field nothing was read into apart from one read as the empty text.
    // Without it both could come out as "", and the checks for a completely read row would prove
    // nothing.
    for (const kxrecord::Field *field : record.recordFields().all())
        texts.insert(field->key, field->isUnset(record) ? QStringLiteral("(unset)") : field->write(record).toString());
    return texts;
}

// A document's items: a row by its id ("#id"), a text as it is, a nested
// array in brackets.
QString dataPackRecordsItems(const KXArray &array)
{
    // The items are joined by single spaces into one line, so that one comparison covers their
    // number, order, kind and nesting. For example a row with id 1, the number 7 and an array
    // holding row 2 and "x" give "#1 7 [#2 x]".
    QStringList items;
    for (const KXArray::Item &item : array) {
        if (item.isRecord()) {
            // Just the id goes into the result, which is why the document cases can use rows that
            // have no other key.
            const QJsonObject texts = dataPackRecordsFieldTexts(*item.record());
            items << "#" + texts.value("id").toString();
        } else if (item.isArray()) {
            // The nested array goes through the same function. An empty one joins to nothing and
            // shows as "[]", so it stays visible where a dropped item would leave no trace.
            items << "[" + dataPackRecordsItems(item.array()) + "]";
        } else {
            items << item.text();
        }
    }
    return items.join(' ');
}

// Puts each value under "id" in an otherwise empty row, reads that row in the three ways and
// compares the field's text. R needs an id field; its remaining fields are found through the field
// list, so a new field in a record is covered without a change here.
template <class R>
void dataPackRecordsReadEachValue()
{
    // The value is raw JSON text, the text is what the field must hold. Numbers keep their digits
    // and booleans become "1" and "0". Null, blank text, the words "null" and "(null)" and empty
    // containers all end as the empty text. Spaces are dropped when there is nothing else: " 7 "
    // keeps its own.
    const struct {
        const char *desc;
        QByteArray value;
        QString text;
    } cases[] = {
        {"a whole number", "12", "12"},
        {"a large whole number", "1700000000000", "1700000000000"},
        {"a fraction", "2.5", "2.5"},
        {"true", "true", "1"},
        {"false", "false", "0"},
        {"null", "null", ""},
        {"the empty text", R"("")", ""},
        {"three spaces", R"("   ")", ""},
        {"the word null", R"("null")", ""},
        {"null in parentheses", R"j("(null)")j", ""},
        {"an empty array", "[]", ""},
        {"an empty object", "{}", ""},
        {"a longer word starting with null", R"("nullable")", "nullable"},
        {"a text with spaces around it", R"(" 7 ")", " 7 "},
        {"a missing key", "", ""},
    };
    const QString className = R::fields().className();
    for (const auto &c : cases) {
        // An empty value stands for the missing key and gives the row {}. The empty text is not
        // mistaken for it, because its JSON is two quote characters and so not empty.
        const QByteArray row = c.value.isEmpty() ? QByteArray("{}") : R"({"id": )" + c.value + "}";
        for (const auto &reader : dataPackRecordReaders<R>()) {
            const auto record = reader.read(row);
            const std::string where = className.toStdString() + ", " + c.desc + ", " + reader.name;
            EXPECT_EQ(record->id, c.text) << where;
            // Complete: every other field read as the empty text, nothing left over.
            QJsonObject others = dataPackRecordsFieldTexts(*record);
            // The id was compared above. The other fields were absent from the row and must still
            // read "" and not "(unset)": reading an object sets the fields whose keys it lacks.
            others.remove("id");
            for (auto it = others.begin(); it != others.end(); ++it)
                EXPECT_EQ(it.value().toString(), "") << where << ": " << it.key().toStdString();
            // A row read from an object with no unknown keys has an empty object as its leftovers.
            // That differs from the invalid value expected when the row was no object at all.
            EXPECT_EQ(QJsonValue::fromVariant(record->extrInfo()), QJsonValue(QJsonObject())) << where;
        }
    }
}

// Feeds JSON that is valid but no object to the three readers. Each reader still has to return a
// record, since the result is used without a check for null.
template <class R>
void dataPackRecordsReadNonObjects()
{
    // The first row is an array around a good row; the reader must not reach inside it and pick up
    // the id. The others are a text, a number and null.
    const QByteArray rows[] = {R"([{"id": "1"}])", R"("id")", "12", "null"};
    for (const QByteArray &row : rows) {
        for (const auto &reader : dataPackRecordReaders<R>()) {
            const auto record = reader.read(row);
            const std::string where =
                R::fields().className().toStdString() + ", " + row.toStdString() + ", " + reader.name;
            // Unset is asked of the field itself here, because a field holding the empty text
            // would mean that the row had been read.
            for (const kxrecord::Field *field : record->recordFields().all())
                EXPECT_TRUE(field->isUnset(*record)) << where << ": " << field->key.toStdString();
            EXPECT_FALSE(record->extrInfo().isValid()) << where;
        }
    }
}

// Reads whole table documents and checks both halves of the result: the items that went into data,
// and what stayed behind in the leftovers.
template <class Document>
void dataPackRecordsReadDocuments()
{
    // Once at least one item is taken from "data", the key leaves the leftovers, even if blank
    // items beside it were dropped, as in the second case. When no item results, "data" stays
    // there just as it came, so [null, ""] is kept whole. Other keys keep their JSON type: version
    // stays the number 3.
    const struct {
        const char *desc;
        QByteArray text;
        QString items;
        QByteArray extrInfo;
    } cases[] = {
        {"rows in table order", R"({"data": [{"id": "9"}, {"id": 10}, {"id": "1"}], "version": 3})", "#9 #10 #1",
         R"({"version": 3})"},
        {"other items", R"({"data": [{"id": "1"}, 7, null, "", "  ", [{"id": "2"}, "x"], []]})", "#1 7 [#2 x] []",
         "{}"},
        {"an empty \"data\"", R"({"data": [], "version": 3})", "", R"({"data": [], "version": 3})"},
        {"\"data\" of empty items", R"({"data": [null, ""]})", "", R"({"data": [null, ""]})"},
        {"\"data\" an object", R"({"data": {"id": "1"}})", "", R"({"data": {"id": "1"}})"},
        {"no \"data\"", R"({"version": 3})", "", R"({"version": 3})"},
    };
    const QString className = Document::fields().className();
    for (const auto &c : cases) {
        for (const auto &reader : dataPackRecordReaders<Document>()) {
            const auto document = reader.read(c.text);
            const std::string where = className.toStdString() + ", " + c.desc + ", " + reader.name;
            // A null array and an empty one are different states. Code that walks the items can
            // rely on data being set, also when the key was missing or held an object.
            EXPECT_FALSE(document->data.isNull()) << where << ": set, even when empty";
            EXPECT_EQ(dataPackRecordsItems(document->data), c.items) << where;
            // Both sides are compared as JSON values, so spacing and key order in the expected
            // text do not matter.
            EXPECT_EQ(QJsonValue::fromVariant(document->extrInfo()), dataPackRecordsJson(c.extrInfo)) << where;
        }
    }
}

// An empty type whose one purpose is to carry a list of record types. A value of it passed to a
// function lets the compiler deduce the pack R, so a list is written once and used by several
// tests.
template <class... R>
struct DataPackRecordsTypes {};

using DataPackRowTypes = DataPackRecordsTypes<HeroInfoData, HeroTypeData, SkillInfoData, EquipmentInfoData,
                                              EquipmentTypeData, HeroSummonerInfoData, HeroInscriptionInfoData,
                                              HeroSkinInfoData>;

// The fold over the comma operator runs the check for the listed types from left to right. The
// argument has no name because just its type is used.
template <class... R>
void dataPackRecordsEachValue(DataPackRecordsTypes<R...>)
{
    (dataPackRecordsReadEachValue<R>(), ...);
}

// Unfolds the same list for the rows that are no objects, so a type added to the list gets both
// checks.
template <class... R>
void dataPackRecordsEachNonObject(DataPackRecordsTypes<R...>)
{
    (dataPackRecordsReadNonObjects<R>(), ...);
}

} // namespace

// Among them the hero-type row {"id": 12}: id "12", an empty icon, nothing left over.
TEST(DataPackRecordsTest, EveryRowRecordReadsEachValueAsItsText)
{
    // Eight row types, fifteen values and three readers make 360 reads, which is why the messages
    // name the class, the case and the reader.
    dataPackRecordsEachValue(DataPackRowTypes{});
}

TEST(DataPackRecordsTest, ARowThatIsNoObjectLeavesEveryFieldUnset)
{
    // The record types are those of the test above; here a failure names the raw row in place of a
    // case description.
    dataPackRecordsEachNonObject(DataPackRowTypes{});
}

TEST(DataPackRecordsTest, AHeroRowFillsItsFiftyFiveFieldsAndKeepsUnknownKeysAsTheyCame)
{
    // Stops the test at once if the list has lost or gained a key, since all that follows is built
    // from it.
    ASSERT_EQ(kDataPackHeroKeys.size(), 55);
    QStringList declared;
    for (const kxrecord::Field &field : HeroInfoData::fields().own())
        declared << field.key;
    // Order can be checked just here, on lists, because the JSON objects compared further down
    // sort their keys.
    EXPECT_EQ(declared, kDataPackHeroKeys) << "the declared order is the documented one";

    // The key to leave out of the row. An empty one matches no hero key, so the first case has the
    // full row.
    const struct {
        const char *desc;
        QString missing;
    } cases[] = {
        {"every key", ""},
        {"no first-build late items", "fw_later_euip_list"},
    };
    // Keys the record does not declare, with a number, a mixed array and a nested null, to show
    // that leftovers are not turned into text as fields are.
    const QJsonObject unknown = dataPackRecordsJson(R"({"skin_count": 3, "tags": ["a", 1], "extra": {"k": null}})")
                                    .toObject();
    for (const auto &c : cases) {
        // The row starts with the unknown keys, none of which is a hero key, so exactly these must
        // remain once the fields have taken theirs.
        QJsonObject row = unknown;
        QJsonObject expected;
        for (qsizetype i = 0; i < kDataPackHeroKeys.size(); ++i) {
            // Both places of %1 take the index, so key 7 gets "v7/n：7". The texts differ from key
            // to key, which shows up two swapped fields, and the wide colon carries a non-ASCII
            // character through each way of reading.
            const QString value = QStringLiteral("v%1/n：%1").arg(i);
            if (kDataPackHeroKeys[i] != c.missing)
                row.insert(kDataPackHeroKeys[i], value);
            // The left-out key is expected as the empty text and not as "(unset)", as in any row
            // that is an object.
            expected.insert(kDataPackHeroKeys[i], kDataPackHeroKeys[i] == c.missing ? QString() : value);
        }
        const QByteArray text = QJsonDocument(row).toJson();
        for (const auto &reader : dataPackRecordReaders<HeroInfoData>()) {
            const auto hero = reader.read(text);
            EXPECT_EQ(dataPackRecordsFieldTexts(*hero), expected) << c.desc << ", " << reader.name;
            // Equality with the whole unknown object proves two things: no hero key was left
            // behind, and nothing unknown was lost or changed.
            EXPECT_EQ(QJsonValue::fromVariant(hero->extrInfo()), QJsonValue(unknown)) << c.desc << ", " << reader.name;
        }
    }
}

TEST(DataPackRecordsTest, EveryDocumentHoldsItsRowsAndKeepsAnEmptyDataInItsLeftovers)
{
    // The seven document types share one set of cases, since they differ in their row type and not
    // in how "data" is treated.
    dataPackRecordsReadDocuments<HeroInfo>();
    dataPackRecordsReadDocuments<HeroType>();
    dataPackRecordsReadDocuments<SkillInfo>();
    dataPackRecordsReadDocuments<EquipmentInfo>();
    dataPackRecordsReadDocuments<EquipmentType>();
    dataPackRecordsReadDocuments<HeroSummonerInfo>();
    dataPackRecordsReadDocuments<HeroInscriptionInfo>();
}
