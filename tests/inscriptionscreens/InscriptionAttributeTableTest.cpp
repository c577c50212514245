// The one attribute table the simulator, the pop-up and the tiles read: the
// 23 keys of a row and the lines of each group.
#include "../core/QStringPrinter.h"

#include "inscription/model/HeroInscriptionInfo.h"
#include "inscription/model/HeroInscriptionInfoData.h"
#include "inscription/model/InscriptionAttributeTable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Group = InscriptionAttributeTable::Group;

// A case's text takes the path of a parsed row: JSON object, variant map, parse. Malformed JSON
// gives an empty object rather than an error, so a typo in a case would look like a row with every
// attribute absent.
std::shared_ptr<HeroInscriptionInfoData> rowOf(const char *json)
{
    auto row = std::make_shared<HeroInscriptionInfoData>();
    row->parse(QJsonDocument::fromJson(json).object().toVariantMap());
    return row;
}

} // namespace

TEST(InscriptionAttributeTableTest, LinesOfEachGroupInTableOrder)
{
    struct Case {
        const char *desc;
        const char *row;
        // Each expected column is its lines joined with newlines, the form in which the lists are
        // compared below, so "" stands for a column without lines.
        QString generalNames, generalValues, adventureNames, adventureValues;
    } const cases[] = {
        {"all absent: empty columns in both groups", R"({"id": "1"})", "", "", "", ""},
        {"\"0\" is a line; \"null\" and blanks are none",
         R"({"magic_attack": "0", "phisical_attack": "null", "max_life": "  ", "risk_max_life": "0"})", "法术攻击",
         "0", "生命值", "0"},
        {"the same name under each group, never merged",
         R"({"risk_phisical_attack": "5", "phisical_attack": "10"})", "物理攻击", "10", "物理攻击", "5"},
        {"table order, \"%\" kept",
         R"({"recover_per_5s": "12", "attack_speed": "0.6%", "phisical_attack": "1", "risk_magic_attack": "3",
             "risk_phisical_attack": "2"})",
         "物理攻击\n攻击速度\n每五秒回血", "1\n0.6%\n12", "物理攻击\n法术攻击", "2\n3"},
    };
    for (const Case &c : cases) {
        const auto row = rowOf(c.row);
        // Names and values are parallel lists in table order, whatever order the row has. In the
        // last case recover_per_5s is written first, yet its "12" comes third, after "1" and
        // "0.6%".
        const auto general = InscriptionAttributeTable::linesOf(*row, Group::General);
        const auto adventure = InscriptionAttributeTable::linesOf(*row, Group::Adventure);
        EXPECT_EQ(general.names.join('\n'), c.generalNames) << c.desc;
        EXPECT_EQ(general.values.join('\n'), c.generalValues) << c.desc;
        EXPECT_EQ(adventure.names.join('\n'), c.adventureNames) << c.desc;
        EXPECT_EQ(adventure.values.join('\n'), c.adventureValues) << c.desc;
    }
}

TEST(InscriptionAttributeTableTest, ARowMapsItsTwentyThreeKeysAndKeepsANewColumnInExtrInfo)
{
    EXPECT_EQ(InscriptionAttributeTable::rows(Group::General).size(), 15u);
    EXPECT_EQ(InscriptionAttributeTable::rows(Group::Adventure).size(), 3u);
    // Five plain columns and one the record has no field for. The loop adds 15 general and 3
    // adventure keys, so the row ends with 6 + 18 = 24 entries, 23 of them mapped.
    QJsonObject row{{"id", "7"}, {"ins_name", "n"}, {"ins_type", "1"}, {"degree", "5"}, {"image_url_ossdata", "u"},
                    {"new_column", "x"}};
    // Every value carries its own key, such as "max_life=v", so a field bound to a neighbour's key
    // shows up as a mismatch.
    for (Group group : {Group::General, Group::Adventure})
        for (const auto &attribute : InscriptionAttributeTable::rows(group))
            row.insert(QString::fromLatin1(attribute.key), QString::fromLatin1(attribute.key) + "=v");
    // Inserting an existing key replaces its value, so two attributes sharing a key would leave
    // fewer than 24 entries.
    ASSERT_EQ(row.size(), 24);
    HeroInscriptionInfoData record;
    record.parse(row.toVariantMap());
    // The field is a pointer to member, read here on the record that parse filled.
    for (Group group : {Group::General, Group::Adventure})
        for (const auto &attribute : InscriptionAttributeTable::rows(group))
            EXPECT_EQ(record.*attribute.field, QString::fromLatin1(attribute.key) + "=v") << attribute.key;
    EXPECT_EQ(record.ins_name, "n");
    EXPECT_EQ(record.extrInfo().toMap(), (QVariantMap{{"new_column", "x"}})) << "only the unmapped key";

    HeroInscriptionInfo table;
    // The second row has nothing but an id, which tells the two records apart and shows that a
    // sparse row still becomes a record.
    table.parse(QVariantMap{{"data", QVariantList{row.toVariantMap(), QVariantMap{{"id", "8"}}}}});
    ASSERT_EQ(table.data.size(), 2);
    EXPECT_EQ(table.data.recordAt(1)->id, "8");
    EXPECT_EQ(table.data.recordAt(0)->risk_max_life, "risk_max_life=v");
}
