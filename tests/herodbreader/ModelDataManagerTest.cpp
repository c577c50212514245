// The table reader over packs written into the sandbox's update folder, with
// a version above the bundle's so that the reader takes them.
#include "herodb/model/ModelDataManager.h"

#include "network/KXDataPackInstaller.h"
#include "network/KXUpdateDataManager.h"

#include "core/QStringPrinter.h"

#include "support/TempSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTest>

#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

using ReaderPack = QMap<QString, QByteArray>; // path inside the pack -> bytes

const QString kReaderHeroes = QStringLiteral("tblhero/total/total.json");
const QString kReaderTypes = QStringLiteral("tblherotype/total/total.json");
const QString kReaderSkills = QStringLiteral("tblheroskill/total/total.json");
const QString kReaderItems = QStringLiteral("tblequipment/total/total.json");
const QString kReaderItemTypes = QStringLiteral("tblequipmenttype/total/total.json");
const QString kReaderSummoners = QStringLiteral("tblsummonerskill/total/total.json");
const QString kReaderInscriptions = QStringLiteral("tblinscription/total/total.json");
// A per-hero file is this folder, the hero id and ".json", for example "12.json". The other paths
// name one table for all heroes.
const QString kReaderSkillFolder = QStringLiteral("tblheroskill/group/groupby_hero_id/");
const QString kReaderSkinFolder = QStringLiteral("tblheroskin/group/groupby_hero_id/");

// Wraps the rows in the shape the reader expects: an object whose "data" is the list.
QByteArray readerTable(const QJsonArray &rows)
{
    return QJsonDocument(QJsonObject{{"data", rows}, {"version", 1}}).toJson(QJsonDocument::Compact);
}

// A small pack; generation 2 is the "newer" one, every name and id of it
// different, so an answer shows which pack it came from.
ReaderPack readerPack(int generation)
{
    const QString g = QString::number(generation);
    // Hero ids are JSON integers here, while most other tables use text ids; lookups by text such
    // as "12" have to find both. The summoner list "1,,2" carries an empty item that a lookup must
    // step over.
    auto hero = [&](int id, const QString &types, const QString &points) {
        return QJsonObject{{"id", id}, {"name", QString("英雄%1-%2").arg(id).arg(g)}, {"herotype", types},
                           {"recommend_point", points}, {"recommend_summoner_skill", "1,,2"}};
    };
    ReaderPack pack;
    // File order unlike the sorted order: the reader sorts.
    pack[kReaderHeroes] = readerTable({hero(9, "2", ""), hero(100, "1", ""), hero(10, "3", ""),
                                       hero(12, "1,3", "1,2,1,1"), hero(5, "2", "")});
    // Ids come as a number and as texts, out of order, with a row that is no object in between.
    // The expected type list is still ordered by id: 1, 2, 3.
    pack[kReaderTypes] = readerTable({QJsonObject{{"id", 3}, {"name", "法师" + g}},
                                      QJsonObject{{"id", "1"}, {"name", "战士" + g}}, "not a row",
                                      QJsonObject{{"id", "2"}, {"name", "坦克" + g}}});
    pack[kReaderSkills] = readerTable({QJsonObject{{"id", "0"}, {"name", "普攻" + g}}, QJsonObject{{"id", "9"}}});
    // The bare 7 leaves no trace in the skill list, which holds just the two named skills.
    pack[kReaderSkillFolder + "12.json"] = readerTable(
        {QJsonObject{{"id", "1"}, {"name", "一技能" + g}}, 7, QJsonObject{{"id", "2"}, {"name", "二技能" + g}}});
    pack[kReaderItems] = readerTable({QJsonObject{{"id", "1"}, {"name", "鞋" + g}}, "junk",
                                      QJsonObject{{"id", 2}, {"name", "剑" + g}},
                                      QJsonObject{{"id", "3"}, {"name", "盾" + g}}});
    // Stored as 3, 1, 2 so that an answer in the order 1, 2, 3 proves sorting.
    pack[kReaderItemTypes] = readerTable({QJsonObject{{"id", "3"}, {"name", "防御" + g}},
                                          QJsonObject{{"id", "1"}, {"name", "攻击" + g}},
                                          QJsonObject{{"id", "2"}, {"name", "法术" + g}}});
    // The null row stays visible in the full summoner list as a record with an empty name, unlike
    // the stray row in a hero's skill file.
    pack[kReaderSummoners] = readerTable({QJsonObject{{"id", "1"}, {"skill_name", "闪现" + g}}, QJsonValue(),
                                          QJsonObject{{"id", "2"}, {"skill_name", "治疗" + g}}});
    // The generation is part of the id: inscription 3 is "103" in the first pack and "203" in the
    // second.
    auto inscription = [&](int id, const QString &colour, const QString &degree) {
        return QJsonObject{{"id", QString::number(id + 100 * generation)}, {"ins_type", colour}, {"degree", degree}};
    };
    // For colour "1" the five levels run from degree 5 down to 1: 101 and 104 in the first list,
    // 102 with degree 3 in the third. 105 has degree 6 and lands in none of them.
    pack[kReaderInscriptions] = readerTable({inscription(1, "1", "5"), inscription(2, "1", "3"),
                                             inscription(3, "2", "5"), inscription(4, "1", "5"),
                                             inscription(5, "1", "6"), inscription(6, "4", "1")});
    pack[kReaderSkinFolder + "12.json"] = readerTable({QJsonObject{{"id", "s" + g + "1"}}, QJsonObject{{"id", "s" + g + "2"}}});
    return pack;
}

QString readerPackFolder() { return KXDataPackInstaller::packFolder() + "/" + KXDataPackInstaller::TableFolderName; }

// Makes the missing folders and replaces an existing file. The ASSERT ends only this helper, so a
// failed write is reported but the calling test goes on.
void readerWrite(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The pack in use from now on, as a launch that finds it would choose it.
void readerInstallFolder(const ReaderPack &pack)
{
    // Writes over files of the same name but removes nothing, so files of an earlier pack stay
    // unless the caller clears the folder first.
    for (auto it = pack.begin(); it != pack.end(); ++it)
        readerWrite(readerPackFolder() + "/" + it.key(), it.value());
    // The version file lies beside the table folder, not inside it.
    readerWrite(KXDataPackInstaller::packFolder() + "/" + KXDataPackInstaller::VersionFileName,
                "\"packdata_version\": 13,");
    // Comes last, so that the tables and the version file are both in place when the pack in use
    // is chosen.
    KXUpdateDataManager::updateLocalData();
}

// Packs the files under "guide/" inside the archive that the installer is given. Gives false if
// the archive cannot be made or any entry fails.
bool readerWriteZip(const QString &path, const ReaderPack &pack)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (auto it = pack.begin(); it != pack.end(); ++it) {
        const QByteArray name = ("guide/" + it.key()).toUtf8();
        zip_fileinfo info{};
        // The && chain stops at the first failure: later entries are then skipped, but the loop
        // still reaches the close below.
        ok = ok && zipOpenNewFileInZip(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION) == ZIP_OK
             && zipWriteInFileInZip(zip, it.value().constData(), unsigned(it.value().size())) == ZIP_OK
             && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands before ok, so the archive is closed even after an entry has failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Records are pointers and are followed without a check, so a list with a null in it would crash
// here.
template <class List>
QString readerIds(const List &records)
{
    QStringList ids;
    for (const auto &record : records)
        ids << record->id;
    return ids.join(',');
}

// Takes a pointer to a member, such as &HeroInfoData::name, so one helper serves all record types.
// A record with an empty field still adds its comma, which makes blank rows visible: "闪现1,,治疗1".
template <class List, class Field>
QString readerTexts(const List &records, Field field)
{
    QStringList texts;
    for (const auto &record : records)
        texts << (*record).*field;
    return texts.join(',');
}

// What every table answers, one line per table, so a comparison shows which
// table a failure touched and which pack an answer came from.
QMap<QString, QString> readerAnswers()
{
    // Each call asks the shared manager again, so the result depends on what the manager has
    // already read and kept.
    ModelDataManager &m = ModelDataManager::shareManager();
    QMap<QString, QString> a;
    // "(none)" and "0 rows" are different answers: the first means the table could not be read as
    // one, the second an empty list, as for a file that is not there.
    const auto rows = m.getDataDocumentPathWithFileName(kReaderHeroes);
    a["document"] = rows ? QString("%1 rows").arg(rows->size()) : "(none)";
    a["heroes"] = readerTexts(m.getAllHerosInfo(), &HeroInfoData::name);
    a["types"] = m.getAllheroTypes().join(',');
    a["normal skill"] = m.normalSkill() ? m.normalSkill()->name : "(none)";
    const auto skills = m.getSkillByHeroID("12");
    a["skills"] = skills ? readerTexts(*skills, &SkillInfoData::name) : "(none)";
    a["items"] = readerTexts(m.getAssociatedEquipmentsByIds("1,2,3"), &EquipmentInfoData::name);
    a["item types"] = m.getAllEquipmentTypes().join(',');
    // The part before the bar looks up two ids, the part after it lists the whole table, blank
    // records included.
    a["summoners"] = readerTexts(m.summonersWithIds("1,2"), &HeroSummonerInfoData::skill_name) + " | "
                     + readerTexts(m.getAllHeroSummonner(), &HeroSummonerInfoData::skill_name);
    QStringList levels;
    // One entry per level, empty ones too, so the bars show the position of each level.
    for (const auto &level : m.getAllInscriptionWithType("1"))
        levels << readerIds(level);
    // -1 stands for no table at all, to tell it from a table with 0 entries.
    a["inscriptions"] = QString::number(m.allInscription() ? m.allInscription()->size() : -1) + " | "
                        + levels.join('|');
    a["skins"] = readerIds(m.getSkinByHeroID("12"));
    return a;
}

// The manager is a shared object that keeps what it has read, and the choice of pack is also
// static. Both have to be put back around each test, or one test would answer from another's pack.
class ModelDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops the tables kept from an earlier test, whose sandbox is gone.
        ModelDataManager::resetSharedManagerForTests();
        // The zip writer makes no folders, so the place of the archive has to exist beforehand.
        QDir().mkpath(KXSandboxUpdateFolder());
    }
    void TearDown() override
    {
        // An installation still at work could write into the sandbox while it is being removed, so
        // it is given up to ten seconds to end.
        if (!QTest::qWaitFor([] { return !KXDataPackInstaller::isInstalling(); }, 10000))
            ADD_FAILURE() << "an installation was still running";
        ModelDataManager::resetSharedManagerForTests();
        // The order matters: the sandbox goes first, and only then is the local data looked up
        // again, so that the test's pack is not chosen once more.
        sandbox.reset();
        KXUpdateDataManager::updateLocalData();
    }
    // Derived from the archive path, so the folder follows wherever the installer looks for its
    // archive.
    static QString KXSandboxUpdateFolder() { return QFileInfo(KXDataPackInstaller::archivePath()).absolutePath(); }
    static ModelDataManager &manager() { return ModelDataManager::shareManager(); }

    // Held by pointer so that TearDown can destroy it before its last step; a plain member would
    // live on until after TearDown.
    std::unique_ptr<testsupport::TempSandbox> sandbox = std::make_unique<testsupport::TempSandbox>();
};

// The answers of the first pack, as readerAnswers gives them.
QMap<QString, QString> readerFirstPackAnswers()
{
    // Five heroes sorted by id from 100 down to 5, while the types and item types run upwards from
    // id 1. Tests change single entries of this map and expect the rest as it is.
    return {{"document", "5 rows"},
            {"heroes", "英雄100-1,英雄12-1,英雄10-1,英雄9-1,英雄5-1"},
            {"types", "战士1,坦克1,法师1"},
            {"normal skill", "普攻1"},
            {"skills", "一技能1,二技能1"},
            {"items", "鞋1,剑1,盾1"},
            {"item types", "攻击1,法术1,防御1"},
            {"summoners", "闪现1,治疗1 | 闪现1,,治疗1"},
            {"inscriptions", "6 | 101,104||102||"},
            {"skins", "s11,s12"}};
}

TEST_F(ModelDataManagerTest, LookupsFollowThePacksOrderAndListRules)
{
    readerInstallFolder(readerPack(1));
    ModelDataManager &m = manager();
    // Looked up once and used by the cases below that need a hero record: its summoner text "1,,2"
    // and its points "1,2,1,1".
    const auto hero12 = m.getAssociatedHerosInfoByIds("12");
    ASSERT_EQ(hero12.size(), 1);
    // The answers are functions, so each is worked out in the loop, in table order, on the same
    // manager. The hero order 100, 12, 10, 9, 5 is numeric; sorted as text, 9 would come first.
    struct Case {
        const char *desc;
        std::function<QString()> answer;
        QString expected;
    } cases[] = {
        {"heroes by integer id, larger first", [&] { return readerIds(m.getAllHerosInfo()); }, "100,12,10,9,5"},
        {"type names by type id", [&] { return m.getAllheroTypes().join(','); }, "战士1,坦克1,法师1"},
        {"a hero list skips unknown ids, keeps its order",
         [&] { return readerIds(m.getAssociatedHerosInfoByIds("12,99,5")); }, "12,5"},
        {"an id twice gives the hero twice", [&] { return readerIds(m.getAssociatedHerosInfoByIds("5,9,5")); },
         "5,9,5"},
        {"an id with a blank is another id", [&] { return readerIds(m.getAssociatedHerosInfoByIds(" 5,9")); }, "9"},
        {"an empty hero list", [&] { return QString::number(m.getAssociatedHerosInfoByIds("").size()); }, "0"},
        {"heroes of a type, in hero order", [&] { return readerIds(m.getHerosInfoWithHeroTypeName("法师1")); },
         "12,10"},
        {"an unknown type name", [&] { return QString::number(m.getHerosInfoWithHeroTypeName("刺客").size()); },
         "0"},
        {"type by id and by name agree",
         [&] { return m.getHeroTypeDataWithHeroTypeId("2") == m.getHeroTypeDataWithHeroTypeName("坦克1") ? "same" : "differ"; },
         "same"},
        {"summoners across an empty item", [&] { return readerIds(m.summonersWithIds(hero12[0]->recommend_summoner_skill)); },
         "1,2"},
        {"a point named thrice", [&] { return readerIds(m.getHeroRecommendPointWithData(*hero12[0])); }, "1,2,1,1"},
        {"colour \"4\": five empty lists",
         [&] {
             // The pack does hold an inscription of colour "4", 106 with degree 1, and still all
             // five lists are empty.
             QStringList sizes;
             for (const auto &level : m.getAllInscriptionWithType("4"))
                 sizes << QString::number(level.size());
             return sizes.join(',');
         },
         "0,0,0,0,0"},
        {"an inscription by id", [&] { return m.getInscriptionWithid("103") ? m.getInscriptionWithid("103")->ins_type : "(none)"; },
         "2"},
        {"no skill file: an empty list, kept",
         [&] {
             const auto skills = m.getSkillByHeroID("5");
             // Looked at after the lookup, so it shows what that call left behind: a hero without
             // a skill file is remembered with an empty list.
             const bool kept = m.allHeroSkills() && m.allHeroSkills()->contains("5");
             return skills ? QString("%1 skills, %2").arg(skills->size()).arg(kept ? "kept" : "not kept") : "(none)";
         },
         "0 skills, kept"},
        {"an empty hero id: none, nothing kept",
         [&] {
             // An id of blanks alone counts as empty and gives no list, which differs from the
             // empty list for a hero whose file is missing.
             const auto skills = m.getSkillByHeroID("   ");
             const bool kept = m.allHeroSkills() && m.allHeroSkills()->contains("   ");
             return skills ? "a list" : QString("(none), %1").arg(kept ? "kept" : "not kept");
         },
         "(none), not kept"},
        {"both equipment lookups, an unknown id skipped",
         [&] { return readerIds(m.getAssociatedEquipmentsByIds("3,9,1")) + " = " + readerIds(m.getHeroRecommendEquipmentByIDs("3,9,1")); },
         "3,1 = 3,1"},
        {"a skin by id among the hero's", [&] { return m.getHeroSkinBySkinId("s12", "12") ? "s12" : "(none)"; }, "s12"},
        {"a skin of another hero", [&] { return m.getHeroSkinBySkinId("s12", "5") ? "found" : "(none)"; }, "(none)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.answer(), c.expected) << c.desc;
}

TEST_F(ModelDataManagerTest, NoNormalSkillFileGivesNoneOnEveryCall)
{
    ReaderPack pack = readerPack(1);
    // Takes away only the table of all skills; the skill file of hero 12 stays in the pack.
    pack.remove(kReaderSkills);
    readerInstallFolder(pack);
    EXPECT_EQ(manager().normalSkill(), nullptr);
    // Asked twice, because the second call runs on whatever the first, failed one has left in the
    // manager.
    EXPECT_EQ(manager().normalSkill(), nullptr);
    EXPECT_EQ(readerIds(manager().getAllHerosInfo()), "100,12,10,9,5");
}

TEST_F(ModelDataManagerTest, ADamagedTableEmptiesOnlyItsOwnAnswers)
{
    // A whole copy taken before any damage, from which the cut-off case keeps the first half.
    const QByteArray heroes = readerPack(1)[kReaderHeroes];
    // Each case names only the answers that differ from the first pack; everything else must come
    // out unchanged. An empty damage function stands for removing the table folder altogether. The
    // cases also separate two outcomes: a missing file reads as an empty list, a damaged one as
    // none.
    struct Case {
        const char *desc;
        std::function<void(ReaderPack &)> damage;
        QMap<QString, QString> changed;
    } cases[] = {
        {"no pack folder", {}, {{"document", "0 rows"}, {"heroes", ""}, {"types", ""}, {"normal skill", "(none)"},
                                {"skills", ""}, {"items", ""}, {"item types", ""}, {"summoners", " | "},
                                {"inscriptions", "0 | ||||"}, {"skins", ""}}},
        {"invalid JSON", [](ReaderPack &p) { p[kReaderHeroes] = "{\"data\": [1,"; },
         {{"document", "(none)"}, {"heroes", ""}}},
        {"a table cut off mid-file", [&](ReaderPack &p) { p[kReaderHeroes] = heroes.left(heroes.size() / 2); },
         {{"document", "(none)"}, {"heroes", ""}}},
        {"a top-level array", [](ReaderPack &p) { p[kReaderTypes] = "[{\"id\": \"1\", \"name\": \"x\"}]"; },
         {{"types", ""}}},
        {"no \"data\"", [](ReaderPack &p) { p[kReaderItems] = "{\"rows\": [{\"id\": \"1\"}]}"; }, {{"items", ""}}},
        {"a \"data\" that is no list", [](ReaderPack &p) { p[kReaderSummoners] = "{\"data\": \"1\"}"; },
         {{"summoners", " | "}}},
        {"a top-level text", [](ReaderPack &p) { p[kReaderInscriptions] = "\"data\""; },
         {{"inscriptions", "0 | ||||"}}},
        {"a hero's skill file damaged", [](ReaderPack &p) { p[kReaderSkillFolder + "12.json"] = "{"; },
         {{"skills", "(none)"}}},
        {"rows that are no objects, more of them",
         [](ReaderPack &p) {
             // Rows that are no objects turn into blank records. Item types sort upwards, so the
             // two blanks come first: ",,攻击1".
             p[kReaderItemTypes] = readerTable({QJsonObject{{"id", "1"}, {"name", "攻击1"}}, 4, QJsonArray()});
             // Heroes sort downwards, so here the blank record comes last: "英雄5-1,". The raw
             // document still counts both rows.
             p[kReaderHeroes] = readerTable({QJsonObject{{"id", "5"}, {"name", "英雄5-1"}}, "x"});
         },
         {{"document", "2 rows"}, {"heroes", "英雄5-1,"}, {"item types", ",,攻击1"}}},
    };
    for (const Case &c : cases) {
        ModelDataManager::resetSharedManagerForTests();
        // Installing only writes over files, so without this the damage of the previous case could
        // stay behind.
        QDir(KXDataPackInstaller::packFolder()).removeRecursively();
        ReaderPack pack = readerPack(1);
        if (c.damage)
            c.damage(pack);
        readerInstallFolder(pack);
        // Done after the installation, so the pack has already been chosen by its version when its
        // tables disappear.
        if (!c.damage)
            QDir(readerPackFolder()).removeRecursively();
        QMap<QString, QString> expected = readerFirstPackAnswers();
        // Lays the case's differences over the answers of the undamaged pack.
        for (auto it = c.changed.begin(); it != c.changed.end(); ++it)
            expected[it.key()] = it.value();
        EXPECT_EQ(readerAnswers(), expected) << c.desc;
        // Matched by the text of the case, so renaming that case would silently drop this check. A
        // damaged skill file is not remembered, whereas a missing one is kept as an empty list.
        if (QString(c.desc) == "a hero's skill file damaged")
            EXPECT_FALSE(manager().allHeroSkills()->contains("12")) << "asked again next time";
    }
}

TEST_F(ModelDataManagerTest, MixedTypeNamesJoinTheKnownOnes)
{
    readerInstallFolder(readerPack(1));
    // The number of items decides what an unknown id gives: "98,99" is a list with nothing known
    // in it and yields an empty text, while "99" alone yields no value. A null text and an empty
    // one also differ: the null gives an empty text, the empty one no value.
    struct Case {
        const char *desc;
        QString heroType;
        // Keeps "no value" apart from an empty text, a difference that callers of the lookup can
        // see.
        std::optional<QString> expected;
    } cases[] = {
        {"one type", "1", "战士1"},
        {"two types", "1,3", "战士1/法师1"},
        {"a trailing empty item", "1,", "战士1"},
        {"a leading empty item", ",2", "坦克1"},
        {"an unknown id inside", "1,99,2", "战士1/坦克1"},
        {"only unknown ids", "98,99", ""},
        {"a single unknown id", "99", std::nullopt},
        {"an empty text", "", std::nullopt},
        {"none", QString(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(manager().mixTypeNameWithHeroTypeID(c.heroType), c.expected) << c.desc;
}

TEST_F(ModelDataManagerTest, APackInstalledAfterTheFirstReadShowsAfterTheNextStart)
{
    readerInstallFolder(readerPack(1));
    // Only the heroes are asked for before the new pack arrives. The other tables are first asked
    // for after it, and must still answer from the first pack.
    EXPECT_EQ(readerIds(manager().getAllHerosInfo()), "100,12,10,9,5");

    ReaderPack newer = readerPack(2);
    // The compact JSON ends with "version":1}, so nine bytes less cut into that last key. All the
    // rows are still there, but the object is never closed and the table cannot be parsed.
    newer[kReaderItems] = newer[kReaderItems].left(newer[kReaderItems].size() - 9);
    ASSERT_TRUE(readerWriteZip(KXDataPackInstaller::archivePath(), newer));
    // Shared with the callback, which may run after this test has given up waiting and left. The
    // inner optional tells "not finished" from "finished with false".
    auto installed = std::make_shared<std::optional<bool>>();
    // Version 14 lies above the 13 of the pack already installed.
    KXDataPackInstaller::install(KXDataPackInstaller::archivePath(), "\"packdata_version\": 14,", nullptr,
                                 [installed](bool ok) { *installed = ok; });
    // Waits with the event loop running, so a callback delivered through it can arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return installed->has_value(); }, 10000));
    ASSERT_EQ(*installed, std::optional<bool>(true));
    // The newer version is now the chosen one, yet the comparison below expects the running
    // manager to go on answering from the old pack. Mixing tables of two packs would let ids point
    // at the wrong records.
    KXUpdateDataManager::updateLocalData();
    ASSERT_EQ(KXUpdateDataManager::versionString(), "14");

    EXPECT_EQ(readerAnswers(), readerFirstPackAnswers()) << "every table from the first pack";

    // Stands for a new start of the program: the new manager reads everything afresh, this time
    // from the second pack.
    ModelDataManager::resetSharedManagerForTests();
    EXPECT_EQ(readerAnswers(), (QMap<QString, QString>{{"document", "5 rows"},
                                                      {"heroes", "英雄100-2,英雄12-2,英雄10-2,英雄9-2,英雄5-2"},
                                                      {"types", "战士2,坦克2,法师2"},
                                                      {"normal skill", "普攻2"},
                                                      {"skills", "一技能2,二技能2"},
                                                      {"items", ""},
                                                      {"item types", "攻击2,法术2,防御2"},
                                                      {"summoners", "闪现2,治疗2 | 闪现2,,治疗2"},
                                                      {"inscriptions", "6 | 201,204||202||"},
                                                      {"skins", "s21,s22"}}))
        << "the next start reads the new pack; its cut-off item table fails alone";
}

TEST_F(ModelDataManagerTest, AHeroIdSelectsAFileAndNeverLeadsElsewhere)
{
    ReaderPack pack = readerPack(1);
    // Files where a path made from the ids below would lead.
    const QByteArray skill = readerTable({QJsonObject{{"id", "1"}, {"name", "藏起来的"}}});
    // "s9" occurs in no other skin file, so finding it would prove that one of the planted files
    // was read.
    const QByteArray skin = readerTable({QJsonObject{{"id", "s9"}}});
    pack[kReaderSkillFolder + "2.json"] = skill;
    // Also makes the folder "1", without which the path "1/../2.json" would not resolve on a POSIX
    // system and the test would prove nothing.
    pack[kReaderSkillFolder + "1/x.json"] = skill;
    pack[kReaderSkillFolder + "a/b.json"] = skill;
    pack[kReaderSkinFolder + "2.json"] = skin;
    pack[kReaderSkinFolder + "1/x.json"] = skin;
    pack[kReaderSkinFolder + "a/b.json"] = skin;
    // From the group folder, "../tblhero/total/total" goes up one level and arrives exactly here;
    // the next line does the same for skins.
    pack["tblheroskill/group/tblhero/total/total.json"] = skill;
    pack["tblheroskin/group/tblhero/total/total.json"] = skin;
    readerInstallFolder(pack);
    // Shows that the planted file can be read under its plain id, so the empty answers below come
    // from the ids and not from a faulty pack.
    ASSERT_EQ(manager().getSkillByHeroID("2").value_or(ModelDataManager::SkillList()).size(), 1) << "the fixture";

    for (const char *hostile : {"../tblhero/total/total", "1/../2", "a/b"}) {
        const QString id = QString::fromUtf8(hostile);
        const auto skills = manager().getSkillByHeroID(id);
        // Such an id is answered like a hero without a file: an empty list, not a missing one.
        ASSERT_TRUE(skills.has_value()) << hostile;
        EXPECT_TRUE(skills->isEmpty()) << hostile;
        EXPECT_TRUE(manager().getSkinByHeroID(id).isEmpty()) << hostile;
        EXPECT_EQ(manager().getHeroSkinBySkinId("s9", id), nullptr) << hostile;
    }
    // The same rule for paths given directly. The third one climbs three folders and would reach
    // the real hero table with its five rows, so an empty list shows that it was not followed.
    for (const QString &path : QStringList{kReaderSkillFolder + "a/b.json", kReaderSkillFolder + "1/../2.json",
                                           kReaderSkillFolder + "../../../tblhero/total/total.json", "version.json",
                                           "../version.json"})
        EXPECT_EQ(manager().getDataDocumentPathWithFileName(path), std::optional<QVariantList>(QVariantList()))
            << path.toStdString();
    // The counterpart: a plain file name in the same folder is still read after all the refused
    // paths.
    EXPECT_EQ(manager().getDataDocumentPathWithFileName(kReaderSkillFolder + "2.json")->size(), 1);
}

} // namespace
