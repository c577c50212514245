// What the hero database pays for a data pack of a real game's size: 150
// heroes of 55 fields with five skills each, 300 items, 20 summoner skills,
// 300 inscriptions and a skin file per hero, all values invented.
//
// The first load (a fresh reader from its first call until every table, and
// every hero's skills and skins, are records) runs against reading the same
// files and parsing them with QJsonDocument alone, the tree the reader starts
// from. The offline lookups the screens make (heroes of each type, every
// hero's relation and build lists, its recommended points and summoner
// skills) run against plain hash lookups of the same ids over the same
// records. The hero grid's filter (every type and sort, the list the screen
// shows) runs against std::stable_sort of the same 150 integer keys as many
// times. The report ends with each as a multiple of its floor; before the
// runs, both sides of the lookups are checked to give the same records, and
// the filter's order to be the sorted keys'.
#include "../network/FloorRatioReporter.h"

#include "herodb/HeroListVC.h"
#include "herodb/model/ModelDataManager.h"

#include "network/KXDataPackInstaller.h"
#include "network/KXUpdateDataManager.h"

#include "foundation/Sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Hero numbers run from 0 to 149 in the generators and become the ids 101 to 250. The count also
// feeds the record total that the load benchmark expects.
constexpr int kPackBenchHeroes = 150;
// Skills are numbered 0 to 4 within a hero. The recommended points and combos name skills 1, 2 and
// 3, so a count below four would leave ids that match no skill row.
constexpr int kPackBenchSkillsPerHero = 5;
constexpr int kPackBenchItems = 300;
constexpr int kPackBenchSummoners = 20;
// The heroes' inscription lists reach 201 + 99 = 300, so fewer inscriptions would leave ids that
// match no row.
constexpr int kPackBenchInscriptions = 300;
constexpr int kPackBenchSkinsPerHero = 3;
constexpr int kPackBenchHeroTypes = 6;
constexpr int kPackBenchItemTypes = 6;
constexpr int kPackBenchFirstHero = 101;
// Items take 1001 to 1300 and summoner skills 80101 to 80120, so the two ranges stay apart from
// each other and from the hero ids.
constexpr int kPackBenchFirstItem = 1001;
constexpr int kPackBenchFirstSummoner = 80101;

const QString kPackBenchSkillFolder = QStringLiteral("tblheroskill/group/groupby_hero_id");
const QString kPackBenchSkinFolder = QStringLiteral("tblheroskin/group/groupby_hero_id");
// The position in this list gives the type's id: index 0 is written as type "1". It needs at least
// kPackBenchHeroTypes names, since packBenchInstall indexes it up to that count, and the lookups
// walk it to ask for heroes by name.
const QStringList kPackBenchTypeNames = {"战士", "法师", "坦克", "刺客", "射手", "辅助"};

// Hero numbers are not wrapped here, unlike item numbers below, so a caller that adds an offset
// must take the remainder itself.
QString packBenchHeroId(int i) { return QString::number(kPackBenchFirstHero + i); }
// The remainder applies to i alone, so a list that runs past the last item starts over: i = 308
// gives 1001 + 8 = 1009. This lets callers add large offsets and still name an existing item.
QString packBenchItemId(int i) { return QString::number(kPackBenchFirstItem + i % kPackBenchItems); }
// Text is joined, not added: hero 0 and skill 2 give "101" + "2" = "1012".
QString packBenchSkillId(int hero, int k) { return packBenchHeroId(hero) + QString::number(k); }

// Ids of `count` items from `start`, every `step` apart, "," joined as the pack writes them.
QString packBenchItemList(int start, int count, int step)
{
    // For start 0, count 3 and step 1 the result is "1001,1002,1003".
    QStringList ids;
    for (int k = 0; k < count; ++k)
        ids << packBenchItemId(start + k * step);
    return ids.join(',');
}

// Ids of other heroes, `step` apart and wrapped at the last hero. Hero 149 with count 3 and step 7
// gives numbers 6, 13 and 20, so "107,114,121".
QString packBenchHeroList(int hero, int count, int step)
{
    QStringList ids;
    // Counting from 1 leaves out the hero itself. With the steps in use (5, 7 and 11) and three
    // entries, the offset never comes near 150, so the wrap doesn't bring it back either.
    for (int k = 1; k <= count; ++k)
        ids << packBenchHeroId((hero + k * step) % kPackBenchHeroes);
    return ids.join(',');
}

// Six property lines whose values stay between 100 and 499. Seed 0 gives 100, 113, 126 and so on
// up to 165; another seed shifts them by 7 each, so neighbouring heroes differ.
QString packBenchProperties(const QString &kind, int seed)
{
    QStringList lines;
    for (int k = 0; k < 6; ++k)
        lines << QStringLiteral("%1属性%2：%3").arg(kind).arg(k + 1).arg(100 + (seed * 7 + k * 13) % 400);
    // The separator is a slash followed by the letter n, two characters and not a line break. The
    // skill, item and inscription texts below use the same one.
    return lines.join("/n");
}

// Sentences are numbered from the seed upward, so the texts vary between records while their
// length stays nearly the same.
QString packBenchText(const QString &what, int seed, int sentences)
{
    QString text;
    for (int k = 0; k < sentences; ++k)
        text += QStringLiteral("%1第%2句：前期稳住兵线，找准时机配合打野入侵，团战时保护后排并寻找切入的角度。")
                    .arg(what)
                    .arg(seed + k);
    return text;
}

QString packBenchOss(const QString &kind, const QString &id)
{
    // Both values go in with one arg call, which replaces the two markers in a single pass, so
    // text from the first value is never taken for a marker.
    return QStringLiteral("http://127.0.0.1/files/images/%1/%2.png").arg(kind, id);
}

// A hero row with the 55 fields the records map. Numbers where the pack
// writes numbers, so the conversion of values is measured too.
QJsonObject packBenchHero(int i)
{
    const QString id = packBenchHeroId(i);
    // Fifteen skill ids, one per level, in the repeating order 1, 2, 3, 2, 1, 3: each third entry
    // is skill 3 and the others alternate by the parity of k. Ids repeat on purpose, so a lookup
    // must return the same record several times and in this order.
    QStringList points;
    for (int k = 0; k < 15; ++k)
        points << packBenchSkillId(i, 1 + (k % 3 == 2 ? 2 : k % 2));
    // Main types cycle through 1 to 6, which gives each type 25 of the 150 heroes.
    const QString mainType = QString::number(1 + i % kPackBenchHeroTypes);
    // Every third hero gets a second type two places further on: hero 0 is "1,3" and hero 3 is
    // "4,6". The second never equals the first. Types 3 and 6 therefore end up with 50 heroes and
    // the other four with 25.
    const QString types = i % 3 ? mainType : mainType + "," + QString::number(1 + (i + 2) % kPackBenchHeroTypes);
    // Prices are positive or "0", which packBenchCheckFilter relies on, and many heroes share the
    // "0": 38 in gold, 100 in diamonds and 75 in price_countout. The combos and the second
    // inscription list contain empty entries, such as "1011,,1012,1013" for hero 0. The id lists
    // name only rows that the other generators write.
    return QJsonObject{
        {"id", id},
        {"name", QStringLiteral("英雄%1").arg(i)},
        {"hero_name", QStringLiteral("英雄%1").arg(i)},
        {"nickname", QStringLiteral("称号%1").arg(i)},
        {"herotype", types},
        {"hard_degree", i % 5 + 1},
        {"life", 3000 + i * 7},
        {"attack", 150 + i % 40},
        {"skill_effect", i % 10},
        {"price_gold", i % 4 ? QString::number(8888 + i) : "0"},
        {"price_diamond", i % 3 ? "0" : QString::number(588 + i)},
        {"price_countout", i % 2 ? "0" : QString::number(288 + i)},
        {"price_text", i % 17 ? "" : "限时活动获得"},
        {"born_time", QStringLiteral("2015-%1-01").arg(1 + i % 12, 2, 10, QLatin1Char('0'))},
        {"describes", packBenchText("背景", i, 6)},
        {"use_tips", packBenchText("技巧", i, 3)},
        {"team_tips", packBenchText("团战", i, 3)},
        {"against_tips", packBenchText("克制", i, 3)},
        {"suggest_reason", packBenchText("出装", i, 2)},
        {"recommend_point_des", packBenchText("加点", i, 2)},
        {"left_basic_property", packBenchProperties("基础", i)},
        {"right_basic_property", packBenchProperties("基础", i + 1)},
        {"left_attack_property", packBenchProperties("攻击", i)},
        {"right_attack_property", packBenchProperties("攻击", i + 1)},
        {"left_defence_property", packBenchProperties("防御", i)},
        {"right_defence_property", packBenchProperties("防御", i + 1)},
        {"icon_ossdata", packBenchOss("hero", id)},
        {"icon_big_ossdata", packBenchOss("hero_big", id)},
        {"icon_small_ossdata", packBenchOss("hero_small", id)},
        {"video_ossdata", QStringLiteral("http://127.0.0.1/files/videos/%1.mp4").arg(id)},
        {"videoimg_ossdata", packBenchOss("video", id)},
        {"conterhero", packBenchHeroList(i, 3, 7)},
        {"beconteredhero", packBenchHeroList(i, 3, 11)},
        {"bestpartner", packBenchHeroList(i, 3, 5)},
        {"recommend_point", points.join(',')},
        {"recommend_summoner_skill",
         QStringLiteral("%1,%2").arg(kPackBenchFirstSummoner + i % kPackBenchSummoners)
             .arg(kPackBenchFirstSummoner + (i + 3) % kPackBenchSummoners)},
        {"combo_1_name", QStringLiteral("连招一")},
        {"combo_1_skills", packBenchSkillId(i, 1) + ",," + packBenchSkillId(i, 2) + "," + packBenchSkillId(i, 3)},
        {"combo_2_name", QStringLiteral("连招二")},
        {"combo_2_skills", packBenchSkillId(i, 3) + "," + packBenchSkillId(i, 1) + ",,"},
        {"base_equip_list", packBenchItemList(i, 3, 1)},
        {"middle_equip_list", packBenchItemList(i + 10, 4, 3)},
        {"later_euip_list", packBenchItemList(i + 40, 6, 5)},
        {"fw_base_equip_list", packBenchItemList(i + 1, 3, 1)},
        {"fw_middle_equip_list", packBenchItemList(i + 20, 4, 3)},
        {"fw_later_euip_list", packBenchItemList(i + 60, 6, 5)},
        {"aw_base_equip_list", packBenchItemList(i + 2, 3, 1)},
        {"aw_middle_equip_list", packBenchItemList(i + 30, 4, 3)},
        {"aw_later_euip_list", packBenchItemList(i + 80, 6, 5)},
        {"best_equips_1_name", QStringLiteral("顺风出装")},
        {"best_equips_1_eqId", packBenchItemList(i + 100, 6, 7)},
        {"best_equips_2_name", QStringLiteral("逆风出装")},
        {"best_equips_2_eqId", packBenchItemList(i + 150, 6, 9)},
        {"pop_inscription_four", QStringLiteral("%1,%2,%3").arg(1 + i % 100).arg(101 + i % 100).arg(201 + i % 100)},
        {"pop_inscription_five", QStringLiteral("%1,%2,").arg(2 + i % 100).arg(102 + i % 100)},
    };
}

// One skill row, used twice by packBenchInstall: in the hero's own group file and in the total
// table. The text seed hero * 10 + k keeps the first sentence numbers of two skills apart.
QJsonObject packBenchSkill(int hero, int k)
{
    const QString id = packBenchSkillId(hero, k);
    // The cooldown falls 12, 10, 8, 6 for skills 0 to 3, and skill 4 has none. Number values are
    // written as JSON numbers here and ids as strings.
    return QJsonObject{
        {"id", id},
        {"hero_id", packBenchHeroId(hero)},
        {"name", QStringLiteral("技能%1").arg(id)},
        {"skill_desc", packBenchText("技能", hero * 10 + k, 3)},
        {"skill_concrete_data", QStringLiteral("基础伤害：200/250/300/350/400/n加成：80%法术攻击")},
        {"skill_property_1", QStringLiteral("冷却值：10/9/8/7/6")},
        {"skill_property_2", QStringLiteral("消耗：50")},
        {"skill_cd", k == 4 ? 0 : 12 - k * 2},
        {"skill_begin_cd", 0},
        {"skill_sp", 50 + k * 10},
        {"basic_damage", 200 + k * 50},
        {"icon_ossdata", packBenchOss("skill", id)},
        {"skill_video_img_ossdata", packBenchOss("skill_video", id)},
        {"skill_video_url_ossdata", QStringLiteral("http://127.0.0.1/files/videos/s%1.mp4").arg(id)},
    };
}

QJsonObject packBenchItem(int i)
{
    // The first 60 items are parts and the rest are built from them. Item 60 lists parts starting
    // at 60 % 60 = 0, so 1001 and 1008, while item 0 points up to items 60 and 120, so 1061 and
    // 1121. Each item fills one of the two lists and leaves the other empty.
    const bool built = i >= 60;
    return QJsonObject{
        {"id", packBenchItemId(i)},
        {"name", QStringLiteral("装备%1").arg(i)},
        {"equip_type", QString::number(1 + i % kPackBenchItemTypes)},
        {"gold", 300 + i * 10},
        {"base_equip", built ? packBenchItemList(i % 60, 2, 7) : ""},
        {"skip_equip", built ? "" : packBenchItemList(60 + i, 2, 60)},
        {"icon_ossdata", packBenchOss("item", packBenchItemId(i))},
        {"descs", QStringLiteral("+%1物理攻击/n+%2%暴击率/n唯一被动：%3")
                      .arg(20 + i % 80)
                      .arg(i % 20)
                      .arg(packBenchText("被动", i, 1))},
    };
}

QJsonObject packBenchSummoner(int i)
{
    // These are the ids that a hero's recommend_summoner_skill names: hero 0 asks for numbers 0
    // and 3, which are 80101 and 80104.
    const QString id = QString::number(kPackBenchFirstSummoner + i);
    return QJsonObject{
        {"id", id},
        {"skill_name", QStringLiteral("召唤师技能%1").arg(i)},
        {"unlock_degree", 1 + i * 2},
        {"descs", packBenchText("召唤师技能", i, 2)},
        {"big_image_url_ossdata", packBenchOss("summoner_big", id)},
        {"small_image_url_ossdata", packBenchOss("summoner", id)},
    };
}

// Inscriptions and skins carry keys the records do not map yet; the reader
// keeps them in extrInfo, which is part of what it pays.
QJsonObject packBenchInscription(int i)
{
    // The type changes with each row and the degree after every three rows, so the 15 pairs of
    // type and degree repeat from row 15 on. Ids are plain numbers from 1, as the heroes'
    // inscription lists write them.
    return QJsonObject{
        {"id", QString::number(1 + i)},
        {"ins_type", QString::number(1 + i % 3)},
        {"degree", QString::number(1 + (i / 3) % 5)},
        {"name", QStringLiteral("铭文%1").arg(i)},
        {"ins_attribute", QStringLiteral("物理攻击+%1/n攻击速度+%2%").arg(1 + i % 9).arg(i % 5)},
        {"icon_ossdata", packBenchOss("inscription", QString::number(1 + i))},
    };
}

QJsonObject packBenchSkin(int hero, int k)
{
    // The "0" in the middle makes a skin id one digit longer than a skill id: skin 1 of hero 0 is
    // "10101", while its skill 1 is "1011".
    const QString id = packBenchHeroId(hero) + "0" + QString::number(k);
    return QJsonObject{
        {"id", id},
        {"hero_id", packBenchHeroId(hero)},
        {"skin_name", QStringLiteral("皮肤%1").arg(id)},
        {"price", k == 0 ? 0 : 288 + k * 300},
        {"skin_ossdata", packBenchOss("skin", id)},
        {"skin_small_ossdata", packBenchOss("skin_small", id)},
    };
}

// Wraps rows in the object that a table file holds. BM_PackLoadJsonDocumentOnly counts rows under
// the same "data" key, so the key must stay the same in both places.
QByteArray packBenchTable(const QJsonArray &rows)
{
    return QJsonDocument(QJsonObject{{"data", rows}, {"version", 1}}).toJson(QJsonDocument::Compact);
}

void packBenchWrite(const QString &path, const QByteArray &bytes)
{
    // The folder has to exist before the open, because QFile creates a file but not its parent
    // folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too. The run stops here, since a table cut short would be
    // measured as if it were a full one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

// Writes the pack into the sandbox's update folder, with a version above the
// bundle's, and makes it the pack in use; returns its tables' folder.
QString packBenchInstall()
{
    const QString root = KXDataPackInstaller::packFolder() + "/" + KXDataPackInstaller::TableFolderName;
    QJsonArray heroes, skills, items, summoners, inscriptions, heroTypes, itemTypes;
    for (int i = 0; i < kPackBenchHeroes; ++i) {
        heroes.append(packBenchHero(i));
        QJsonArray heroSkills, skins;
        for (int k = 0; k < kPackBenchSkillsPerHero; ++k) {
            heroSkills.append(packBenchSkill(i, k));
            // The same row goes into the total table, so each skill is stored twice: 750 rows in
            // the total file and 750 spread over the group files.
            skills.append(heroSkills.last());
        }
        // Skins are written only per hero; this pack has no total table for them.
        for (int k = 0; k < kPackBenchSkinsPerHero; ++k)
            skins.append(packBenchSkin(i, k));
        // The file is named after the hero's id alone, and the skill and skin folders use the same
        // name, such as 101.json.
        const QString file = "/" + packBenchHeroId(i) + ".json";
        packBenchWrite(root + "/" + kPackBenchSkillFolder + file, packBenchTable(heroSkills));
        packBenchWrite(root + "/" + kPackBenchSkinFolder + file, packBenchTable(skins));
    }
    for (int i = 0; i < kPackBenchItems; ++i)
        items.append(packBenchItem(i));
    for (int i = 0; i < kPackBenchSummoners; ++i)
        summoners.append(packBenchSummoner(i));
    for (int i = 0; i < kPackBenchInscriptions; ++i)
        inscriptions.append(packBenchInscription(i));
    // Ids start at 1 to match the herotype values of packBenchHero, and the name comes from the
    // list that the lookups ask by.
    for (int i = 0; i < kPackBenchHeroTypes; ++i)
        heroTypes.append(QJsonObject{{"id", QString::number(1 + i)}, {"name", kPackBenchTypeNames.at(i)},
                                     {"type_ossdata", packBenchOss("type", QString::number(1 + i))}});
    for (int i = 0; i < kPackBenchItemTypes; ++i)
        itemTypes.append(QJsonObject{{"id", QString::number(1 + i)}, {"name", QStringLiteral("类型%1").arg(i)}});
    // These seven paths are repeated in BM_PackLoadJsonDocumentOnly. A table added or renamed here
    // must change there as well, or the floor reads a different set of files from the reader.
    packBenchWrite(root + "/tblhero/total/total.json", packBenchTable(heroes));
    packBenchWrite(root + "/tblherotype/total/total.json", packBenchTable(heroTypes));
    packBenchWrite(root + "/tblheroskill/total/total.json", packBenchTable(skills));
    packBenchWrite(root + "/tblequipment/total/total.json", packBenchTable(items));
    packBenchWrite(root + "/tblequipmenttype/total/total.json", packBenchTable(itemTypes));
    packBenchWrite(root + "/tblsummonerskill/total/total.json", packBenchTable(summoners));
    packBenchWrite(root + "/tblinscription/total/total.json", packBenchTable(inscriptions));
    // The version file sits beside the table folder, not inside it, and has to be on disk before
    // updateLocalData is called.
    packBenchWrite(KXDataPackInstaller::packFolder() + "/" + KXDataPackInstaller::VersionFileName,
                   "{\"packdata_version\": 99999, \"game\": \"bench\"}");
    KXUpdateDataManager::updateLocalData();
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link, which would make equal folders look different. A path that doesn't exist gives an
    // empty canonical path, so that case also ends the run.
    if (QFileInfo(KXUpdateDataManager::xmlDocPath()).canonicalFilePath() != QFileInfo(root).canonicalFilePath()) {
        std::fprintf(stderr, "the generated pack is not the one in use\n");
        std::abort();
    }
    return root;
}

// The table folder of the generated pack, set once in main before the benchmarks run and read by
// BM_PackLoadJsonDocumentOnly.
QString g_packBenchRoot;

// Every table read into records, every hero's skills and skins too.
qsizetype packBenchLoadEverything(ModelDataManager &m)
{
    // Touches each table through its getter and counts what comes back. The count lets
    // BM_PackLoadToRecords notice a table that came up short.
    qsizetype records = m.allHeroTypes().size() + m.equipmentType().size() + m.getAllEquipments().size()
                        + m.getAllHeroSummonner().size() + (m.normalSkill() ? 1 : 0);
    // Called for its effect alone: the result is dropped and adds nothing to the count.
    m.summonersWithIds(QString());
    // The inscriptions have a load call of their own, which goes before the getter. A null list
    // counts as zero here and so shows up as a wrong total.
    m.loadInscriptionData();
    records += m.allInscription() ? m.allInscription()->size() : 0;
    for (const auto &hero : m.getAllHerosInfo()) {
        // The hero itself counts as one. A hero without a skill list adds nothing for its skills
        // instead of stopping the pass.
        records += 1 + m.getSkillByHeroID(hero->id).value_or(ModelDataManager::SkillList()).size();
        records += m.getSkinByHeroID(hero->id).size();
    }
    return records;
}

// The floor of the pack load: find, read and parse the seven tables and the 300 group files, 307
// files per iteration, without turning any row into a record.
void BM_PackLoadJsonDocumentOnly(benchmark::State &state)
{
    const QStringList tables = {"tblhero/total/total.json",          "tblherotype/total/total.json",
                                "tblheroskill/total/total.json",     "tblequipment/total/total.json",
                                "tblequipmenttype/total/total.json", "tblsummonerskill/total/total.json",
                                "tblinscription/total/total.json"};
    // Parsed trees are kept here until the timer is paused, so freeing them is not charged to the
    // floor.
    QList<QJsonDocument> documents;
    qint64 bytes = 0;
    for (auto _ : state) {
        // The list of paths is built anew in each iteration, so listing the two folders is part of
        // the measured time.
        QStringList paths;
        for (const QString &table : tables)
            paths << g_packBenchRoot + "/" + table;
        for (const QString &folder : {kPackBenchSkillFolder, kPackBenchSkinFolder}) {
            const QDir dir(g_packBenchRoot + "/" + folder);
            for (const QString &name : dir.entryList({"*.json"}, QDir::Files))
                paths << dir.filePath(name);
        }
        qsizetype rows = 0;
        for (const QString &path : paths) {
            QFile file(path);
            // Skipping an unreadable file would make the floor look faster than it is, so the run
            // ends instead.
            if (!file.open(QIODevice::ReadOnly))
                std::abort();
            const QByteArray content = file.readAll();
            bytes += content.size();
            documents.append(QJsonDocument::fromJson(content));
            // Reaching the rows under "data" is as far as the floor goes. The sum over a pass is
            // 2732 rows: 1532 in the total tables, 750 skills and 450 skins.
            rows += documents.last().object().value("data").toArray().size();
        }
        benchmark::DoNotOptimize(rows);
        // Only the clean-up falls into the pause, matching BM_PackLoadToRecords, which also drops
        // its result untimed.
        state.PauseTiming();
        documents.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    // The byte count has already grown over all iterations, so it is not multiplied by their
    // number.
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PackLoadJsonDocumentOnly)->Unit(benchmark::kMillisecond);

// A new start's reader: the snapshot taken at the first call, then every
// table parsed into records. The reader a run leaves is dropped untimed.
void BM_PackLoadToRecords(benchmark::State &state)
{
    // For this pack: 6 + 6 + 300 + 20 + 1 + 300 = 633, plus 150 heroes times 1 + 5 + 3 = 1350, so
    // 1983 records. The single 1 is normalSkill. The sum must follow packBenchLoadEverything
    // whenever that counts something new.
    const qsizetype expected = kPackBenchHeroTypes + kPackBenchItemTypes + kPackBenchItems + kPackBenchSummoners + 1
                               + kPackBenchInscriptions
                               + kPackBenchHeroes * (1 + kPackBenchSkillsPerHero + kPackBenchSkinsPerHero);
    for (auto _ : state) {
        // The shared reader is fetched inside the timed part, so creating it is measured too. This
        // needs a reader that has loaded nothing: main resets it before the first iteration, and
        // the reset below does so for the next.
        const qsizetype records = packBenchLoadEverything(ModelDataManager::shareManager());
        // A load that gives fewer or more records than were written would make the time
        // meaningless, so the run ends.
        if (records != expected)
            std::abort();
        benchmark::DoNotOptimize(records);
        state.PauseTiming();
        ModelDataManager::resetSharedManagerForTests();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PackLoadToRecords)->Unit(benchmark::kMillisecond);

// ---- offline lookups ------------------------------------------------------------

// The id lists of a hero that name items.
QStringList packBenchBuildLists(const HeroInfoData &hero)
{
    // Eleven lists with 51 item ids in all: three groups of 3 + 4 + 6, then two of 6. Both sides
    // of the lookups take their lists from here, which keeps their order the same.
    return {hero.base_equip_list,    hero.middle_equip_list,    hero.later_euip_list,
            hero.fw_base_equip_list, hero.fw_middle_equip_list, hero.fw_later_euip_list,
            hero.aw_base_equip_list, hero.aw_middle_equip_list, hero.aw_later_euip_list,
            hero.best_equips_1_eqId, hero.best_equips_2_eqId};
}

QStringList packBenchRelationLists(const HeroInfoData &hero)
{
    return {hero.conterhero, hero.beconteredhero, hero.bestpartner};
}

// The ids of every record the lookups gave, in order, so the two sides can
// be compared; a null list only counts.
struct PackBenchAnswers {
    // Left null in the timed runs, where only the count is wanted, and set by
    // packBenchCheckLookups, which needs the ids themselves.
    QStringList *ids = nullptr;
    qsizetype count = 0;
    template <class List>
    void add(const List &records)
    {
        // The count grows in both modes; copying id strings in a timed run would add a cost that
        // belongs to neither side's lookups.
        count += records.size();
        if (ids)
            for (const auto &record : records)
                ids->append(record->id);
    }
};

// The measured side. The order of the questions (types first, then for each hero relations,
// builds, summoner skills and points) must match packBenchHashLookups, because the check compares
// the answers as one long list.
void packBenchReaderLookups(ModelDataManager &m, PackBenchAnswers &answers)
{
    for (const QString &name : kPackBenchTypeNames)
        answers.add(m.getHerosInfoWithHeroTypeName(name));
    for (const auto &hero : m.getAllHerosInfo()) {
        for (const QString &ids : packBenchRelationLists(*hero))
            answers.add(m.getAssociatedHerosInfoByIds(ids));
        for (const QString &ids : packBenchBuildLists(*hero))
            answers.add(m.getHeroRecommendEquipmentByIDs(ids));
        answers.add(m.summonersWithIds(hero->recommend_summoner_skill));
        answers.add(m.getHeroRecommendPointWithData(*hero));
    }
}

// The same records behind plain hashes keyed by id, built once.
struct PackBenchIndex {
    // Lets the hash side start from a type's name as the reader does, at the price of one more
    // lookup.
    QHash<QString, QString> typeIdByName;
    QHash<QString, ModelDataManager::HeroList> heroesByTypeId;
    QHash<QString, std::shared_ptr<HeroInfoData>> heroes;
    ModelDataManager::EquipmentMap items;
    QHash<QString, std::shared_ptr<HeroSummonerInfoData>> summoners;
    // Skills are kept per hero, so a recommended point is looked up among that hero's own skills.
    QHash<QString, QHash<QString, std::shared_ptr<SkillInfoData>>> skillsByHero;
};

// Builds the index from the reader's own records, so both sides hand out the same objects and only
// the way to them differs.
PackBenchIndex packBenchIndex(ModelDataManager &m)
{
    PackBenchIndex index;
    for (const auto &type : m.allHeroTypes())
        index.typeIdByName.insert(type->name, type->id);
    for (const auto &hero : m.getAllHerosInfo()) {
        index.heroes.insert(hero->id, hero);
        // A hero with two types joins both lists: hero 0, with "1,3", is found under "1" and "3".
        // Appending in the order of getAllHerosInfo fixes the order within a type, which the check
        // compares with the reader's.
        for (const QString &typeId : hero->herotype.split(','))
            index.heroesByTypeId[typeId].append(hero);
        // The reference stays valid through the inner loop because only the inner hash grows
        // there, not the outer one.
        auto &skills = index.skillsByHero[hero->id];
        for (const auto &skill : m.getSkillByHeroID(hero->id).value_or(ModelDataManager::SkillList()))
            skills.insert(skill->id, skill);
    }
    index.items = m.getAllEquipments();
    for (const auto &summoner : m.getAllHeroSummonner())
        index.summoners.insert(summoner->id, summoner);
    return index;
}

// Looks up a comma-joined id list in any hash whose values are pointers. Order and repeats of the
// ids are kept, so the 15 recommended points give 15 records although they name only three skills.
template <class Hash>
QList<typename Hash::mapped_type> packBenchHashList(const Hash &hash, const QString &ids)
{
    QList<typename Hash::mapped_type> found;
    // An id without a record yields a null pointer from value() and is passed over, which also
    // covers empty entries that match nothing.
    for (const QString &id : ids.split(','))
        if (const auto record = hash.value(id))
            found.append(record);
    return found;
}

// The floor of the lookups. For the generated pack it finds 200 heroes by type, then 9 + 51 + 2 +
// 15 = 77 records for each of the 150 heroes, 11750 in all. The hero list is handed in, whereas
// the reader side asks for it within each pass.
void packBenchHashLookups(const PackBenchIndex &index, const ModelDataManager::HeroList &heroes,
                          PackBenchAnswers &answers)
{
    for (const QString &name : kPackBenchTypeNames)
        answers.add(index.heroesByTypeId.value(index.typeIdByName.value(name)));
    for (const auto &hero : heroes) {
        for (const QString &ids : packBenchRelationLists(*hero))
            answers.add(packBenchHashList(index.heroes, ids));
        for (const QString &ids : packBenchBuildLists(*hero))
            answers.add(packBenchHashList(index.items, ids));
        answers.add(packBenchHashList(index.summoners, hero->recommend_summoner_skill));
        // Taking the inner hash by value is cheap, as QHash shares its data until one of the
        // copies is changed.
        answers.add(packBenchHashList(index.skillsByHero.value(hero->id), hero->recommend_point));
    }
}

// Both sides must hand out the same records, or the ratio means nothing.
void packBenchCheckLookups()
{
    ModelDataManager &m = ModelDataManager::shareManager();
    // The index is built from what the reader holds, so the tables are loaded first.
    packBenchLoadEverything(m);
    const PackBenchIndex index = packBenchIndex(m);
    QStringList reader, hashed;
    PackBenchAnswers readerAnswers{&reader};
    PackBenchAnswers hashAnswers{&hashed};
    packBenchReaderLookups(m, readerAnswers);
    packBenchHashLookups(index, m.getAllHerosInfo(), hashAnswers);
    // Two empty lists would also be equal and prove nothing, so an empty result fails as well. The
    // comparison covers order and repeats, not just which ids occur.
    if (reader.isEmpty() || reader != hashed) {
        std::fprintf(stderr, "the reader's lookups (%lld records) differ from the hash lookups (%lld)\n",
                     qlonglong(reader.size()), qlonglong(hashed.size()));
        std::abort();
    }
}

void BM_LookupsHashOnly(benchmark::State &state)
{
    ModelDataManager &m = ModelDataManager::shareManager();
    // The load benchmark leaves a freshly reset reader behind, so the tables are loaded again
    // here, before the timed loop. The index and the hero list are built ahead of it for the same
    // reason.
    packBenchLoadEverything(m);
    const PackBenchIndex index = packBenchIndex(m);
    const ModelDataManager::HeroList heroes = m.getAllHerosInfo();
    for (auto _ : state) {
        PackBenchAnswers answers;
        packBenchHashLookups(index, heroes, answers);
        benchmark::DoNotOptimize(answers.count);
    }
    // One item is a whole pass over the types and heroes, as in BM_LookupsReader, so the two rates
    // can be compared directly.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupsHashOnly)->Unit(benchmark::kMicrosecond);

void BM_LookupsReader(benchmark::State &state)
{
    ModelDataManager &m = ModelDataManager::shareManager();
    // Without this, the first timed pass would also pay for reading and parsing the tables, which
    // the load benchmark measures on its own.
    packBenchLoadEverything(m);
    for (auto _ : state) {
        PackBenchAnswers answers;
        packBenchReaderLookups(m, answers);
        benchmark::DoNotOptimize(answers.count);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupsReader)->Unit(benchmark::kMicrosecond);

// --- The hero grid's filter ---------------------------------------------------------------

const QStringList kPackBenchSorts = {HeroListFilter::SortByLaunch, HeroListFilter::SortByGold,
                                     HeroListFilter::SortByDiamond, HeroListFilter::SortByCoupon};

// Reads the field a sort goes by, as an integer. A sort that is none of the three prices falls
// through to born_time, so a sort added to kPackBenchSorts needs its own case here.
int packBenchSortKey(const HeroInfoData &hero, const QString &sort)
{
    if (sort == HeroListFilter::SortByGold)
        return HeroListFilter::integerValue(hero.price_gold);
    if (sort == HeroListFilter::SortByDiamond)
        return HeroListFilter::integerValue(hero.price_diamond);
    if (sort == HeroListFilter::SortByCoupon)
        return HeroListFilter::integerValue(hero.price_countout);
    return HeroListFilter::integerValue(hero.born_time);
}

// The types come from the reader and not from a constant, and both filter benchmarks call this, so
// they repeat their work the same number of times.
QStringList packBenchFilterTypes(ModelDataManager &m)
{
    QStringList types = m.getAllheroTypes();
    types.prepend(HeroListFilter::AllTypes);
    return types;
}

// Each sort's keys of every hero, in the reader's order.
std::vector<std::vector<int>> packBenchFilterKeys(ModelDataManager &m)
{
    // The outer position is that of the sort in kPackBenchSorts, which packBenchCheckFilter uses
    // to find the column for a sort.
    std::vector<std::vector<int>> keys;
    for (const QString &sort : kPackBenchSorts) {
        std::vector<int> column;
        for (const auto &hero : m.getAllHerosInfo())
            column.push_back(packBenchSortKey(*hero, sort));
        keys.push_back(std::move(column));
    }
    return keys;
}

// Every price of the generated pack is positive or "0", so each sort's order
// is exactly its keys sorted greatest first; the filter must give that.
void packBenchCheckFilter()
{
    ModelDataManager &m = ModelDataManager::shareManager();
    const auto keys = packBenchFilterKeys(m);
    for (qsizetype s = 0; s < kPackBenchSorts.size(); ++s) {
        // Asking for all types means that no hero may drop out, so the list can be held against
        // the full column of 150 keys.
        const ModelDataManager::HeroList list = HeroListFilter::filteredHeroes(m, HeroListFilter::AllTypes, kPackBenchSorts.at(s));
        std::vector<int> got;
        // Keys are compared and not ids, so heroes with the same price may stand in any order
        // among themselves without failing the check.
        for (const auto &hero : list)
            got.push_back(packBenchSortKey(*hero, kPackBenchSorts.at(s)));
        std::vector<int> wanted = keys.at(size_t(s));
        std::stable_sort(wanted.begin(), wanted.end(), std::greater<int>());
        // Checked once before timing, so that a filter which loses heroes or sorts the wrong way
        // cannot enter the report as a fast one.
        if (list.size() != kPackBenchHeroes || got != wanted) {
            std::fprintf(stderr, "the filter's order for %s differs from the sorted keys\n", qPrintable(kPackBenchSorts.at(s)));
            std::abort();
        }
    }
}

// The floor of the grid filter: one sort of 150 bare integers for each pair of type and sort. Even
// for a single type, where the filter returns fewer heroes, the full column is sorted.
void BM_FilterKeysStableSortOnly(benchmark::State &state)
{
    ModelDataManager &m = ModelDataManager::shareManager();
    const auto keys = packBenchFilterKeys(m);
    const qsizetype types = packBenchFilterTypes(m).size();
    // Lives outside the loop so that its memory is reused and the floor pays for no allocation of
    // its own after the first fill.
    std::vector<int> work;
    for (auto _ : state) {
        for (qsizetype t = 0; t < types; ++t) {
            for (const auto &column : keys) {
                // Refilled from the unsorted column before each sort; sorting the previous result
                // again would measure input that is already in order.
                work.assign(column.begin(), column.end());
                std::stable_sort(work.begin(), work.end(), std::greater<int>());
                benchmark::DoNotOptimize(work.data());
            }
        }
    }
    // One item is one sorted list. BM_FilterEveryTypeAndSort counts its items the same way, with
    // types times sorts per iteration.
    state.SetItemsProcessed(state.iterations() * types * qsizetype(keys.size()));
}
BENCHMARK(BM_FilterKeysStableSortOnly)->Unit(benchmark::kMicrosecond);

void BM_FilterEveryTypeAndSort(benchmark::State &state)
{
    ModelDataManager &m = ModelDataManager::shareManager();
    // Collected before the loop, so the timed part holds only the filter calls.
    const QStringList types = packBenchFilterTypes(m);
    for (auto _ : state) {
        for (const QString &type : types) {
            for (const QString &sort : kPackBenchSorts) {
                const ModelDataManager::HeroList list = HeroListFilter::filteredHeroes(m, type, sort);
                benchmark::DoNotOptimize(list.constData());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * types.size() * kPackBenchSorts.size());
}
BENCHMARK(BM_FilterEveryTypeAndSort)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir sandbox;
    // The sandbox root has to be set before the pack is installed, since the pack's folder must
    // lie inside the temporary folder, which is deleted when main returns.
    fnd::Sandbox::setRoot(sandbox.path());
    g_packBenchRoot = packBenchInstall();
    // Both checks run before any timing and end the program on a difference, so no ratio is
    // printed for sides that disagree.
    packBenchCheckLookups();
    packBenchCheckFilter();
    // The checks have filled the shared reader. Dropping it makes the first iteration of the load
    // benchmark start from nothing, like the later ones.
    ModelDataManager::resetSharedManagerForTests();
    benchmark::Initialize(&argc, argv);
    // Initialize takes the benchmark library's own options out of argv, so whatever is left over
    // is a mistyped or unknown option.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Each entry names the measured benchmark, then its floor, then the label. The names must be
    // exactly the registered ones: adding MinTime or UseRealTime to a benchmark above extends its
    // reported name, and the entry has to follow.
    FloorRatioReporter reporter({
        {"BM_PackLoadToRecords", "BM_PackLoadJsonDocumentOnly", "pack load to records"},
        {"BM_LookupsReader", "BM_LookupsHashOnly", "offline lookups of every hero"},
        {"BM_FilterEveryTypeAndSort", "BM_FilterKeysStableSortOnly", "hero grid filter, every type x sort"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The lookup and filter benchmarks leave a loaded reader, which is dropped here while the
    // application object and the sandbox folder still exist.
    ModelDataManager::resetSharedManagerForTests();
    return 0;
}
