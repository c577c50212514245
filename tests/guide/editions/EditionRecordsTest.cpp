// The records of other editions' guide pages, each read the three ways a
// data-pack text becomes a record: every declared key into its text field,
// a missing key the empty text, lists filled with their element class, and
// the element class each list record names.
#include "../../herodbrecords/DataPackRecordReaders.h"

#include "guide/model/VZChapterList.h"
#include "guide/model/VZEquipDataList.h"
#include "guide/model/VZRoleAttrList.h"
#include "guide/model/VZRoleEquipList.h"
#include "guide/model/VZRoleList.h"
#include "guide/model/VZRoleSkillList.h"

#include "core/QStringPrinter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A JSON object with every key of the record but `left`, each holding "<key>-v".
template <class R>
QByteArray everyKeyBut(const QString &left = QString())
{
    // The keys come from the record's own field list, so the text covers whatever the record
    // declares. A left that matches no field leaves nothing out.
    QJsonObject object;
    for (const auto &field : R::fields().all()) {
        if (field->key != left)
            object.insert(field->key, field->key + "-v");
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// What a record's fields hold, as "key=value" in declaration order.
QStringList fieldTexts(const KBaseContent &record)
{
    QStringList out;
    // A QVariantMap is sorted by key, so the loop goes through the declared fields instead to keep
    // their order. A key absent from the map gives the empty text, the same as a field that holds
    // nothing.
    const QVariantMap written = record.jsonDictionary();
    for (const auto &field : record.recordFields().all())
        out << field->key + "=" + written.value(field->key).toString();
    return out;
}

// The caller writes the keys out by hand in declaration order, apart from the record's own field
// list. A field added, dropped, renamed or moved therefore makes the comparison fail. With left as
// "limit", the key boss gives "boss=boss-v" and limit gives "limit=".
template <class R>
QStringList expectedTexts(const QStringList &keys, const QString &left)
{
    QStringList out;
    for (const QString &key : keys)
        out << key + "=" + (key == left ? QString() : key + "-v");
    return out;
}

template <class R>
void expectEveryKeyRead(const QStringList &keys, const QString &left)
{
    // Each reader gets the same text and must give the same fields, so a difference between the
    // ways of reading shows up under the reader's name.
    for (const auto &reader : dataPackRecordReaders<R>()) {
        const auto record = reader.read(everyKeyBut<R>(left));
        EXPECT_EQ(fieldTexts(*record), expectedTexts<R>(keys, left)) << reader.name << ", without " << left.toStdString();
        // The text holds declared keys and nothing else, so anything kept here would mean that a
        // declared key was not matched to its field.
        EXPECT_FALSE(record->extrInfo().isValid()) << reader.name << ": nothing unmapped is kept";
    }
}

} // namespace

TEST(EditionRecordsTest, EachRecordReadsEveryOneOfItsKeysAsText)
{
    // The key left out is one from the middle of the list, so a reader that shifted later values
    // into the gap would be noticed.
    expectEveryKeyRead<VZChapterListData>({"id", "name", "chapter_id", "monster", "boss", "wave", "need_level",
                                           "consume_energy", "limit", "difficulty", "reward", "model"},
                                          "limit");
    // Of these keys 18 end in _enchanting. Fifteen of them pair with a plain key such as blood or
    // armor; agility, power and intell have no plain key in this record.
    const QStringList equipKeys = {
        "id", "name", "pic", "desc", "level", "price", "type1", "type2", "equip_role", "composite", "discomposite",
        "chapter_ids", "enchanting", "blood", "blood_rec", "energy", "physic", "magic", "armor", "res", "arp",
        "magic_pen", "physic_cri", "magic_cri", "cri_damage", "physic_dodge", "magic_dodge", "heal", "bld",
        "blood_enchanting", "energy_enchanting", "physic_enchanting", "magic_enchanting", "armor_enchanting",
        "res_enchanting", "arp_enchanting", "magic_pen_enchanting", "physic_cri_enchanting", "magic_cri_enchanting",
        "cri_damage_enchanting", "physic_dodge_enchanting", "magic_dodge_enchanting", "heal_enchanting",
        "bld_enchanting", "agility_enchanting", "power_enchanting", "intell_enchanting"};
    // Guards the hand-written list itself: 29 plain keys and 18 enchanting ones make 47, so a key
    // lost while editing is reported here before the records are compared.
    ASSERT_EQ(equipKeys.size(), 47);
    expectEveryKeyRead<VZEquipData>(equipKeys, "intell_enchanting");
    expectEveryKeyRead<VZRoleListData>({"id", "name", "type1", "type2", "position", "weapon", "base_star", "desc",
                                        "pic", "icon_pic", "half_pic", "whole_pic"},
                                       "base_star");
    // The keys one to five come once for each of the endings _p, _a and _i, which makes 15 next to
    // the five others. Leaving out three_a checks that its neighbours two_a and four_a keep their
    // own values.
    expectEveryKeyRead<VZRoleAttrListData>({"id", "role_id", "base_power", "base_agility", "base_intell", "one_p",
                                            "two_p", "three_p", "four_p", "five_p", "one_a", "two_a", "three_a",
                                            "four_a", "five_a", "one_i", "two_i", "three_i", "four_i", "five_i"},
                                           "three_a");
    expectEveryKeyRead<VZRoleEquipListData>({"id", "role_id", "name", "equip_ids"}, "equip_ids");
    expectEveryKeyRead<VZRoleSkillListData>({"id", "role_id", "name", "desc", "pic", "pic_url", "video"}, "video");
}

// Each case turns a parsed list into one short text, so lists of different types can share a
// table. Of the four elements in data two remain: the object at 0, whose id 7 is read as text, and
// the number 5 at 1. For stages that gives "200|ok|2|7|5": code, message, size, first id, second
// element.
TEST(EditionRecordsTest, ListRecordsFillTheirDataWithTheirItemClass)
{
    // Each list's data: an object becomes the item class, a number its text,
    // null and "" are left out.
    const QByteArray text = R"({"code": 200, "message": "ok", "data": [{"id": 7, "name": "a"}, 5, null, ""]})";
    const struct {
        const char *desc;
        std::function<QString(const QByteArray &)> read;
        QString expected;
    } cases[] = {
        {"stages", [](const QByteArray &t) {
             const auto r = KXJSONReply(t).record<VZChapterList>();
             // recordAt(0) is tested before use, so an element that did not become a record shows
             // as "none" in the compared text instead of ending the run with a null pointer.
             const auto first = r->data.recordAt(0);
             return r->code + "|" + r->message + "|" + QString::number(r->data.size()) + "|" +
                    (first ? first->id : "none") + "|" + r->data.at(1).text();
         }, "200|ok|2|7|5"},
        {"equipment", [](const QByteArray &t) {
             const auto r = KXJSONReply(t).record<VZEquipDataList>();
             const auto first = r->data.recordAt(0);
             return r->code + "|" + r->message + "|" + QString::number(r->data.size()) + "|" +
                    (first ? first->id : "none") + "|" + r->data.at(1).text();
         }, "200|ok|2|7|5"},
        {"roles", [](const QByteArray &t) {
             // From here on the message and the second element are left out of the text; the size
             // of 2 still shows that null and "" were dropped and 5 was kept.
             const auto r = KXJSONReply(t).record<VZRoleList>();
             const auto first = r->data.recordAt(0);
             return r->code + "|" + QString::number(r->data.size()) + "|" + (first ? first->name : "none");
         }, "200|2|a"},
        {"role attributes", [](const QByteArray &t) {
             const auto r = KXJSONReply(t).record<VZRoleAttrList>();
             const auto first = r->data.recordAt(0);
             return r->code + "|" + QString::number(r->data.size()) + "|" + (first ? first->id : "none");
         }, "200|2|7"},
        {"role equipment sets", [](const QByteArray &t) {
             const auto r = KXJSONReply(t).record<VZRoleEquipList>();
             // The name is read here where the attribute list above reads the id, as
             // VZRoleAttrListData declares no name.
             const auto first = r->data.recordAt(0);
             return r->code + "|" + QString::number(r->data.size()) + "|" + (first ? first->name : "none");
         }, "200|2|a"},
        {"role skills", [](const QByteArray &t) {
             const auto r = KXJSONReply(t).record<VZRoleSkillList>();
             const auto first = r->data.recordAt(0);
             return r->code + "|" + QString::number(r->data.size()) + "|" + (first ? first->name : "none");
         }, "200|2|a"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.read(text), c.expected) << c.desc;
}

// The answer is a class name, used for the elements of the list stored under the given property.
// The match is exact, case included: "data" gives the record class, while "Data" and "list" fall
// back to "NSString".
TEST(EditionRecordsTest, RoleListsNameTheirItemClassForDataAndTextForAnythingElse)
{
    const struct {
        const char *desc;
        QString answer, expected;
    } cases[] = {
        {"roles", VZRoleList().getArrayItemClassWithPropretyName("data"), "VZRoleListData"},
        {"role attributes", VZRoleAttrList().getArrayItemClassWithPropretyName("data"), "VZRoleAttrListData"},
        {"role equipment", VZRoleEquipList().getArrayItemClassWithPropretyName("data"), "VZRoleEquipListData"},
        {"role skills", VZRoleSkillList().getArrayItemClassWithPropretyName("data"), "VZRoleSkillListData"},
        {"another name", VZRoleList().getArrayItemClassWithPropretyName("list"), "NSString"},
        {"the wrong case", VZRoleSkillList().getArrayItemClassWithPropretyName("Data"), "NSString"},
    };
    // The answers were worked out while the table was built, so this loop just compares texts and
    // a failure names its case.
    for (const auto &c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.desc;
}
