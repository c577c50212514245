// Any bytes as every table of the hero database's data pack and as a
// hero's skill and skin files. Every lookup of the table reader runs over
// them; every field of every record it hands out is a text the value
// conversion leaves as it is (no blank or null marker gets through), the
// two equipment lookups agree, the inscription levels hold only their
// colour and level, and no file outside the pack's served files is ever
// read: copies of a marked table planted beside the pack folder and beside
// the per-hero folders never show, whatever id or path names them.
#include "support/FuzzSupport.h"

#include "herodb/model/ModelDataManager.h"
#include "network/KBaseContent.h"
#include "network/KXDataPackInstaller.h"
#include "network/KXUpdateDataManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kFuzzTablesMark = QStringLiteral("planted-outside-the-pack");
const QString kFuzzTablesSkillFolder = QStringLiteral("tblheroskill/group/groupby_hero_id/");
const QString kFuzzTablesSkinFolder = QStringLiteral("tblheroskin/group/groupby_hero_id/");
const QString kFuzzTablesFixedHero = QStringLiteral("7");

const QStringList &fuzzTablesFiles()
{
    static const QStringList files{
        "tblhero/total/total.json",         "tblherotype/total/total.json",
        "tblheroskill/total/total.json",    "tblequipment/total/total.json",
        "tblequipmenttype/total/total.json", "tblsummonerskill/total/total.json",
        "tblinscription/total/total.json",
    };
    return files;
}

// Ids and paths that lead, as paths, to the planted copies.
const QStringList &fuzzTablesHostileIds()
{
    static const QStringList ids{"../outside",          "../../outside", "../../../outside", "../../../../outside",
                                 "sub/outside",         "./sub/outside", "outside/",         "/outside",
                                 "../groupby_hero_id/sub/outside"};
    return ids;
}

const QStringList &fuzzTablesHostilePaths()
{
    static const QStringList paths{"outside.json",
                                   "../outside.json",
                                   "../../outside.json",
                                   "tblheroskill/outside.json",
                                   "tblheroskill/group/outside.json",
                                   kFuzzTablesSkillFolder + "sub/outside.json",
                                   kFuzzTablesSkillFolder + "../../../outside.json",
                                   kFuzzTablesSkinFolder + "../outside.json",
                                   "tblhero/total/../../outside.json"};
    return paths;
}

QString fuzzTablesPack() { return KXUpdateDataManager::xmlDocPath(); }

void fuzzTablesWrite(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
               path + ": " + file.errorString());
}

// A table whose one row carries the mark under every key a lookup matches
// or shows, so reading it anywhere would put the mark into some answer.
QByteArray fuzzTablesPlantedTable()
{
    QJsonObject row{{"id", kFuzzTablesMark},        {"name", kFuzzTablesMark}, {"skill_name", kFuzzTablesMark},
                    {"herotype", kFuzzTablesMark},  {"ins_type", "1"},         {"degree", "5"},
                    {"recommend_point", kFuzzTablesMark}};
    return QJsonDocument(QJsonObject{{"data", QJsonArray{row}}}).toJson();
}

// Plain file names the input's rows give as ids (for seeds, the bundle's
// hero ids), so the per-hero files of the heroes the table names exist.
QStringList fuzzTablesRowIds(const QByteArray &bytes)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z_-]{1,32}$"));
    QStringList ids;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    for (const QJsonValue &row : document.object().value("data").toArray()) {
        const QString id = KBaseContent::getDicValueForJSON(row.toObject().value("id"));
        if (plain.match(id).hasMatch() && !ids.contains(id) && ids.size() < 16)
            ids << id;
    }
    return ids;
}

struct FuzzTablesChecker {
    bool markMayShow = false; // the input itself holds the mark

    void record(const KBaseContent &r, const char *what) const
    {
        const QVariantMap fields = r.jsonDictionary();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (it.key() == QLatin1String("extrInfo"))
                continue;
            FUZZ_CHECK(it.value().metaType().id() == QMetaType::QString,
                       QString("%1.%2: %3").arg(what, it.key(), fuzz::describe(it.value())));
            const QString text = it.value().toString();
            FUZZ_CHECK(KBaseContent::getDicValueForText(text) == text,
                       QString("%1.%2 keeps a blank or null marker: \"%3\"").arg(what, it.key(), text));
            FUZZ_CHECK(markMayShow || !text.contains(kFuzzTablesMark),
                       QString("%1.%2 came from a file outside the pack").arg(what, it.key()));
        }
    }

    template <class List>
    void records(const List &list, const char *what) const
    {
        for (const auto &r : list) {
            FUZZ_CHECK(r != nullptr, QString("%1: a null record").arg(what));
            record(*r, what);
        }
    }

    void text(const QString &t, const char *what) const
    {
        FUZZ_CHECK(markMayShow || !t.contains(kFuzzTablesMark), QString("%1 came from outside the pack").arg(what));
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    const QString pack = KXDataPackInstaller::packFolder();
    QDir().mkpath(pack + "/" + KXDataPackInstaller::TableFolderName);
    QFile version(pack + "/" + KXDataPackInstaller::VersionFileName);
    if (!version.open(QIODevice::WriteOnly) || version.write("\"packdata_version\": 99999,") <= 0) {
        std::fprintf(stderr, "cannot write the pack's version file\n");
        std::exit(1);
    }
    version.close();
    KXUpdateDataManager::updateLocalData();
    if (!KXUpdateDataManager::useDownloadedPack()) {
        std::fprintf(stderr, "the written pack is not the one in use: build the bundle target\n");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const QString pack = fuzzTablesPack();
    QDir(pack).removeRecursively();
    for (const QString &file : fuzzTablesFiles())
        fuzzTablesWrite(pack + "/" + file, bytes);
    QStringList heroIds = fuzzTablesRowIds(bytes);
    if (!heroIds.contains(kFuzzTablesFixedHero))
        heroIds << kFuzzTablesFixedHero;
    for (const QString &id : heroIds) {
        fuzzTablesWrite(pack + "/" + kFuzzTablesSkillFolder + id + ".json", bytes);
        fuzzTablesWrite(pack + "/" + kFuzzTablesSkinFolder + id + ".json", bytes);
    }
    // Beside the pack folder, at the pack's root, beside and below the
    // per-hero folders: everywhere a built path could lead.
    const QByteArray planted = fuzzTablesPlantedTable();
    for (const QString &place : {pack + "/../outside.json", pack + "/../../outside.json", pack + "/outside.json",
                                 pack + "/tblheroskill/outside.json", pack + "/tblheroskill/group/outside.json",
                                 pack + "/tblheroskin/outside.json", pack + "/tblheroskin/group/outside.json",
                                 pack + "/" + kFuzzTablesSkillFolder + "sub/outside.json",
                                 pack + "/" + kFuzzTablesSkinFolder + "sub/outside.json"})
        fuzzTablesWrite(place, planted);

    ModelDataManager::resetSharedManagerForTests();
    ModelDataManager &m = ModelDataManager::shareManager();
    FuzzTablesChecker check;
    check.markMayShow = bytes.contains(kFuzzTablesMark.toUtf8());

    for (const QString &file : fuzzTablesFiles())
        (void)m.getDataDocumentPathWithFileName(file);
    for (const QString &path : fuzzTablesHostilePaths()) {
        const auto rows = m.getDataDocumentPathWithFileName(path);
        FUZZ_CHECK(rows && rows->isEmpty(), "a path outside the served files was read: " + path);
    }

    if (const auto normal = m.normalSkill())
        check.record(*normal, "normal skill");

    QStringList typeIds;
    for (auto it = m.allHeroTypes().begin(); it != m.allHeroTypes().end(); ++it) {
        check.record(*it.value(), "hero type");
        FUZZ_CHECK(it.value()->id == it.key(), "a hero type stored under another id: " + it.key());
        typeIds << it.key();
    }
    const QStringList typeNames = m.getAllheroTypes();
    FUZZ_CHECK(typeNames.size() == m.allHeroTypes().size(), "a type name lost or made up");
    for (const QString &name : typeNames) {
        const auto type = m.getHeroTypeDataWithHeroTypeName(name);
        FUZZ_CHECK(type && type->name == name, "a listed type name finds no type: " + name);
        for (const auto &hero : m.getHerosInfoWithHeroTypeName(name))
            FUZZ_CHECK(hero->herotype.split(u',').contains(type->id), "a hero of another type: " + hero->id);
    }
    FUZZ_CHECK(m.getHerosInfoWithHeroTypeName(kFuzzTablesMark + "?").isEmpty() || check.markMayShow,
               "heroes of an unknown type");
    for (const QString &id : typeIds)
        FUZZ_CHECK(m.getHeroTypeDataWithHeroTypeId(id) != nullptr, "a stored type id finds nothing: " + id);

    const ModelDataManager::HeroList &heroes = m.getAllHerosInfo();
    check.records(heroes, "hero");
    QStringList allIds;
    for (const auto &hero : heroes) {
        allIds << hero->id;
        if (const auto mixed = m.mixTypeNameWithHeroTypeID(hero->herotype))
            check.text(*mixed, "a mixed type name");
        if (const auto skills = m.getSkillByHeroID(hero->id))
            check.records(*skills, "hero skill");
        check.records(m.getHeroRecommendPointWithData(*hero), "recommended point");
        check.records(m.getAssociatedHerosInfoByIds(hero->conterhero + "," + hero->bestpartner), "related hero");
        for (const QString &list : {hero->base_equip_list, hero->middle_equip_list, hero->best_equips_1_eqId,
                                    hero->fw_base_equip_list, hero->aw_later_euip_list}) {
            const auto items = m.getAssociatedEquipmentsByIds(list);
            check.records(items, "build item");
            FUZZ_CHECK(items == m.getHeroRecommendEquipmentByIDs(list), "the two item lookups differ: " + list);
        }
        check.records(m.summonersWithIds(hero->recommend_summoner_skill), "recommended summoner skill");
        check.records(m.getSkinByHeroID(hero->id), "skin");
    }
    check.records(m.getAssociatedHerosInfoByIds(allIds.join(u',') + ",," + kFuzzTablesMark), "listed hero");
    FUZZ_CHECK(!m.getSkillByHeroID(QString()), "skills for an empty hero id");

    for (const QString &id : heroIds) {
        if (const auto skills = m.getSkillByHeroID(id))
            check.records(*skills, "skill file");
        check.records(m.getSkinByHeroID(id), "skin file");
    }
    for (const QString &id : fuzzTablesHostileIds()) {
        const auto skills = m.getSkillByHeroID(id);
        FUZZ_CHECK(skills && skills->isEmpty(), "a skill file outside the hero folder was read: " + id);
        FUZZ_CHECK(m.getSkinByHeroID(id).isEmpty(), "a skin file outside the hero folder was read: " + id);
        FUZZ_CHECK(!m.getHeroSkinBySkinId(kFuzzTablesMark, id), "a planted skin was found: " + id);
    }

    for (auto it = m.getAllEquipments().begin(); it != m.getAllEquipments().end(); ++it) {
        check.record(*it.value(), "item");
        FUZZ_CHECK(it.value()->id == it.key(), "an item stored under another id: " + it.key());
    }
    for (const QString &name : m.getAllEquipmentTypes())
        check.text(name, "an item type name");
    check.records(m.equipmentType(), "item type");
    check.records(m.getAllHeroSummonner(), "summoner skill");
    check.records(m.summonersWithIds(",1,," + kFuzzTablesMark), "listed summoner skill");

    m.loadInscriptionData();
    FUZZ_CHECK(m.allInscription().has_value(), "inscriptions not loaded");
    check.records(*m.allInscription(), "inscription");
    for (const auto &inscription : *m.allInscription()) {
        const auto found = m.getInscriptionWithid(inscription->id);
        FUZZ_CHECK(found && found->id == inscription->id, "a listed inscription is not found: " + inscription->id);
    }
    for (const QString &colour : {"1", "2", "3", "4", ""}) {
        const auto levels = m.getAllInscriptionWithType(colour);
        FUZZ_CHECK(levels.size() == 5, QString("%1 levels for colour %2").arg(levels.size()).arg(colour));
        for (int i = 0; i < levels.size(); ++i) {
            for (const auto &inscription : levels[i]) {
                check.record(*inscription, "inscription of a level");
                FUZZ_CHECK(inscription->ins_type == colour && inscription->degree == QString::number(5 - i),
                           QString("inscription %1 of colour %2 level %3 in the list of %4 level %5")
                               .arg(inscription->id, inscription->ins_type, inscription->degree, colour)
                               .arg(5 - i));
            }
        }
    }
    return 0;
}
