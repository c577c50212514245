/*
 * Answers lookups of heroes, skills, equipment, summoner skills, inscriptions and skins from the
 * JSON tables of the data pack. The first table lookup reads the pack's files into a snapshot in
 * memory; tableRows parses one of them on demand, and modelDataRow turns its rows into records.
 * Whole-table results are then kept in optional members filled on first use, where a filled but
 * empty one means the table was tried and gave nothing. Skins are the exception and are parsed
 * again at each call. Lookups by a comma-joined id list answer shared records in the order of the
 * ids.
 */
#include "herodb/model/ModelDataManager.h"

#include "network/KXUpdateDataManager.h"

#include "core/KXCommons.h"
#include "core/kxscan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <utility>

namespace {

// These paths are relative to the pack's root and serve as the snapshot's keys too, so the reading
// side and the lookup side must use the same constants.
const QString kModelDataHeroTable = QStringLiteral("tblhero/total/total.json");
const QString kModelDataHeroTypeTable = QStringLiteral("tblherotype/total/total.json");
const QString kModelDataSkillTable = QStringLiteral("tblheroskill/total/total.json");
const QString kModelDataEquipmentTable = QStringLiteral("tblequipment/total/total.json");
const QString kModelDataEquipmentTypeTable = QStringLiteral("tblequipmenttype/total/total.json");
const QString kModelDataSummonerTable = QStringLiteral("tblsummonerskill/total/total.json");
const QString kModelDataInscriptionTable = QStringLiteral("tblinscription/total/total.json");
const QString kModelDataSkillFolder = QStringLiteral("tblheroskill/group/groupby_hero_id");
const QString kModelDataSkinFolder = QStringLiteral("tblheroskin/group/groupby_hero_id");
const QString kModelDataRowsKey = QStringLiteral("data");
// An entry's position here is also its slot in the list of colours that loadInscriptionData fills.
const QStringList kModelDataInscriptionColours = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
// Highest degree first: the position is the slot in the answer of getAllInscriptionWithType, so
// reordering this list reorders that answer.
const QStringList kModelDataInscriptionDegrees = {QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"),
                                                  QStringLiteral("2"), QStringLiteral("1")};

// Held through a pointer, not as a plain static object, so that the tests can destroy the manager
// and have the next use build a fresh one.
std::unique_ptr<ModelDataManager> &modelDataInstance()
{
    static std::unique_ptr<ModelDataManager> instance;
    return instance;
}

// A record comes back whatever the row holds, so callers that want none for a row that is not an
// object test isObject first.
template <class R>
std::shared_ptr<R> modelDataRow(const QJsonValue &row)
{
    auto record = std::make_shared<R>();
    record->parseIfJSONObject(row);
    return record;
}

// Records ordered by the integer value of their id, ties in their first order.
template <class R>
QList<std::shared_ptr<R>> modelDataSortedById(QList<std::shared_ptr<R>> records, bool largerFirst)
{
    // Ids are text, so they are turned into numbers once, before sorting. With the larger first,
    // "9", "10", "2" gives 10, 9, 2, where comparing the texts would give 9, 2, 10.
    std::vector<std::pair<qint64, std::shared_ptr<R>>> keyed;
    keyed.reserve(size_t(records.size()));
    // Reading record->id beside the move is sound: std::move is only a cast, and the pointer
    // leaves `record` inside emplace_back, after the number has been worked out.
    for (auto &record : records)
        keyed.emplace_back(kxscan::leadingInteger<qint64>(record->id), std::move(record));
    std::stable_sort(keyed.begin(), keyed.end(), [largerFirst](const auto &a, const auto &b) {
        return largerFirst ? a.first > b.first : a.first < b.first;
    });
    QList<std::shared_ptr<R>> sorted;
    sorted.reserve(qsizetype(keyed.size()));
    for (auto &entry : keyed)
        sorted.append(std::move(entry.second));
    return sorted;
}

// On false, `bytes` is left untouched and the caller must not store it.
bool modelDataReadFile(const QString &path, QByteArray *bytes)
{
    const QFileInfo info(path);
    // A downloaded pack's links could lead out of it.
    if (info.isSymLink() || !info.isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

} // namespace

ModelDataManager::ModelDataManager() = default;

ModelDataManager &ModelDataManager::shareManager()
{
    auto &instance = modelDataInstance();
    if (!instance)
        instance.reset(new ModelDataManager());
    return *instance;
}

// References taken earlier from shareManager, and references into its caches, dangle after this.
void ModelDataManager::resetSharedManagerForTests() { modelDataInstance().reset(); }

// ---- the snapshot ---------------------------------------------------------------

const ModelDataManager::Snapshot &ModelDataManager::snapshot()
{
    // Filled once and then answered from memory, so later lookups do not see changes made to the
    // files on disk while this snapshot is held.
    if (m_snapshot)
        return *m_snapshot;
    // Made before the root is looked up, so with no root the empty snapshot is what later calls
    // get, and the disk is not asked again.
    m_snapshot.emplace();
    const QString root = KXUpdateDataManager::xmlDocPath();
    if (root.isEmpty())
        return *m_snapshot;
    // A table that cannot be read just gets no key, which tableRows later answers as a table
    // without rows.
    for (const QString &table : {kModelDataHeroTable, kModelDataHeroTypeTable, kModelDataSkillTable,
                                 kModelDataEquipmentTable, kModelDataEquipmentTypeTable, kModelDataSummonerTable,
                                 kModelDataInscriptionTable}) {
        QByteArray bytes;
        if (modelDataReadFile(root + QLatin1Char('/') + table, &bytes))
            m_snapshot->insert(table, bytes);
    }
    // Keys of the per-hero files join the folder and a name the listing gave,
    // which never holds a "/": a hero id can select one of these files and
    // nothing else.
    for (const QString &folder : {kModelDataSkillFolder, kModelDataSkinFolder}) {
        const QDir dir(root + QLatin1Char('/') + folder);
        const QFileInfoList files =
            dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo &info : files) {
            QByteArray bytes;
            if (modelDataReadFile(info.filePath(), &bytes))
                m_snapshot->insert(folder + QLatin1Char('/') + info.fileName(), bytes);
        }
    }
    return *m_snapshot;
}

// Tells two kinds of nothing apart. A file the snapshot lacks, or a "data" that is not an array,
// gives an empty array; text that does not parse, a top level that is not an object, or a missing
// "data" key gives nullopt. getSkillByHeroID relies on the difference to decide what it caches.
std::optional<QJsonArray> ModelDataManager::tableRows(const QString &fileName)
{
    const Snapshot &files = snapshot();
    const auto file = files.constFind(fileName);
    if (file == files.constEnd())
        return QJsonArray();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*file, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject top = document.object();
    const auto rows = top.constFind(kModelDataRowsKey);
    if (rows == top.constEnd())
        return std::nullopt;
    return rows->isArray() ? rows->toArray() : QJsonArray();
}

// Hero "105" in the skill folder asks for the key "tblheroskill/group/groupby_hero_id/105.json". A
// hero without a file therefore gets an empty array, not nullopt.
std::optional<QJsonArray> ModelDataManager::perHeroRows(const QString &folder, const QString &heroId)
{
    return tableRows(folder + QLatin1Char('/') + heroId + QStringLiteral(".json"));
}

// Answers the rows themselves as variants, not a path. The file name must be a snapshot key, that
// is, a path relative to the pack's root such as "tblhero/total/total.json".
std::optional<QVariantList> ModelDataManager::getDataDocumentPathWithFileName(const QString &fileName)
{
    const std::optional<QJsonArray> rows = tableRows(fileName);
    if (!rows)
        return std::nullopt;
    return rows->toVariantList();
}

// ---- whole-table caches ---------------------------------------------------------

std::shared_ptr<SkillInfoData> ModelDataManager::normalSkill()
{
    if (!m_normalSkill) {
        const std::optional<QJsonArray> rows = tableRows(kModelDataSkillTable);
        if (rows && !rows->isEmpty())
            m_normalSkill = modelDataRow<SkillInfoData>(rows->first());
    }
    return m_normalSkill;
}

const ModelDataManager::HeroTypeMap &ModelDataManager::allHeroTypes()
{
    if (!m_allHeroTypes) {
        // Filled before the parse, so a table that gives nothing is not parsed again at the next
        // call.
        m_allHeroTypes.emplace();
        if (const auto rows = tableRows(kModelDataHeroTypeTable)) {
            for (const QJsonValue &row : *rows) {
                if (!row.isObject())
                    continue;
                auto type = modelDataRow<HeroTypeData>(row);
                m_allHeroTypes->insert(type->id, type);
            }
        }
    }
    return *m_allHeroTypes;
}

// Keeps table order and makes a record for each row, also for one that is not an object, unlike
// allHeroTypes, which skips those.
const ModelDataManager::EquipmentTypeList &ModelDataManager::equipmentType()
{
    if (!m_equipmentType) {
        m_equipmentType.emplace();
        if (const auto rows = tableRows(kModelDataEquipmentTypeTable))
            for (const QJsonValue &row : *rows)
                m_equipmentType->append(modelDataRow<EquipmentTypeData>(row));
    }
    return *m_equipmentType;
}

const ModelDataManager::HeroList &ModelDataManager::getAllHerosInfo()
{
    if (!m_allHeros) {
        HeroList heroes;
        if (const auto rows = tableRows(kModelDataHeroTable)) {
            heroes.reserve(rows->size());
            for (const QJsonValue &row : *rows)
                heroes.append(modelDataRow<HeroInfoData>(row));
        }
        // Ordered with the larger id first, and stored through setAllHeros so that an index built
        // on an earlier list goes with it.
        setAllHeros(modelDataSortedById(std::move(heroes), true));
    }
    return *m_allHeros;
}

// The index holds positions in the list, so it must be dropped whenever the list changes, or ids
// would lead to the wrong heroes. Passing nullopt makes the next getAllHerosInfo read the table
// again.
void ModelDataManager::setAllHeros(std::optional<HeroList> heroes)
{
    m_allHeros = std::move(heroes);
    m_heroIndex.reset();
}

// Maps an id to the positions of its heroes in the current list. Heroes sharing an id are all
// kept, in list order; those with a null id are left out.
const QHash<QString, QList<qsizetype>> &ModelDataManager::heroIndex()
{
    if (!m_heroIndex) {
        // Has to come before m_heroIndex is filled: loading the heroes runs setAllHeros, which
        // resets the index and would destroy one just made.
        const HeroList &heroes = getAllHerosInfo();
        m_heroIndex.emplace();
        m_heroIndex->reserve(heroes.size());
        for (qsizetype i = 0; i < heroes.size(); ++i)
            if (!heroes.at(i)->id.isNull())
                (*m_heroIndex)[heroes.at(i)->id].append(i);
    }
    return *m_heroIndex;
}

const ModelDataManager::EquipmentMap &ModelDataManager::getAllEquipments()
{
    if (!m_allEquipments) {
        m_allEquipments.emplace();
        if (const auto rows = tableRows(kModelDataEquipmentTable)) {
            for (const QJsonValue &row : *rows) {
                if (!row.isObject())
                    continue;
                auto item = modelDataRow<EquipmentInfoData>(row);
                m_allEquipments->insert(item->id, item);
            }
        }
    }
    return *m_allEquipments;
}

const ModelDataManager::SummonerList &ModelDataManager::getAllHeroSummonner()
{
    if (!m_allSummoners) {
        m_allSummoners.emplace();
        if (const auto rows = tableRows(kModelDataSummonerTable))
            for (const QJsonValue &row : *rows)
                m_allSummoners->append(modelDataRow<HeroSummonerInfoData>(row));
    }
    return *m_allSummoners;
}

const ModelDataManager::SummonerMap &ModelDataManager::summonerIndex()
{
    if (!m_summonerDic) {
        m_summonerDic.emplace();
        if (const auto rows = tableRows(kModelDataSummonerTable)) {
            for (const QJsonValue &row : *rows) {
                if (!row.isObject())
                    continue;
                // Parsed apart from getAllHeroSummonner, so the same row gives two separate record
                // objects; a change made to one does not show in the other.
                auto summoner = modelDataRow<HeroSummonerInfoData>(row);
                m_summonerDic->insert(summoner->id, summoner);
            }
        }
    }
    return *m_summonerDic;
}

// ---- heroes and hero types ------------------------------------------------------

ModelDataManager::HeroList ModelDataManager::getHerosInfoWithHeroTypeName(const QString &typeName)
{
    const auto type = getHeroTypeDataWithHeroTypeName(typeName);
    if (!type)
        return {};
    HeroList heroes;
    // The joined ids are split and compared whole, so type "1" matches "3,1" but not "10". The
    // heroes keep the order of the full list.
    for (const auto &hero : getAllHerosInfo())
        if (!hero->herotype.isNull() && hero->herotype.split(QLatin1Char(',')).contains(type->id))
            heroes.append(hero);
    return heroes;
}

ModelDataManager::HeroList ModelDataManager::getAssociatedHerosInfoByIds(const QString &ids)
{
    if (KXCommons::judgeNil(ids))
        return {};
    // The list is fetched before the index so that heroIndex finds it loaded and does not replace
    // it; this reference and the positions then belong to the same list.
    const HeroList &heroes = getAllHerosInfo();
    const auto &index = heroIndex();
    HeroList found;
    // The answer follows the order of the ids, repeats included: "3,1,3" gives hero 3, hero 1,
    // hero 3, and an id with no hero is passed over.
    for (const QString &id : ids.split(QLatin1Char(','))) {
        const auto positions = index.constFind(id);
        if (positions == index.constEnd())
            continue;
        for (const qsizetype position : *positions)
            found.append(heroes.at(position));
    }
    return found;
}

QStringList ModelDataManager::getAllheroTypes()
{
    QStringList names;
    for (const auto &type : modelDataSortedById(allHeroTypes().values(), false))
        names.append(type->name);
    return names;
}

std::shared_ptr<HeroTypeData> ModelDataManager::getHeroTypeDataWithHeroTypeName(const QString &typeName)
{
    // Walked in type-id order, so a name two types share always finds the same one.
    for (const auto &type : modelDataSortedById(allHeroTypes().values(), false))
        if (!type->name.isNull() && type->name == typeName)
            return type;
    return nullptr;
}

// An unknown id gives a null pointer, which callers must test.
std::shared_ptr<HeroTypeData> ModelDataManager::getHeroTypeDataWithHeroTypeId(const QString &typeId)
{
    return allHeroTypes().value(typeId);
}

// Has three outcomes to keep apart: a null input gives a null text, a single id with no type gives
// nullopt, and a list gives the names it could find. With types 1 "A" and 3 "C" but no 9, "1,9,3"
// gives "A/C"; a list with no known id gives an empty text.
std::optional<QString> ModelDataManager::mixTypeNameWithHeroTypeID(const QString &heroType)
{
    if (heroType.isNull())
        return QString();
    const HeroTypeMap &types = allHeroTypes();
    if (!heroType.contains(QLatin1Char(','))) {
        const auto type = types.value(heroType);
        if (!type)
            return std::nullopt;
        return type->name;
    }
    // An item naming no type adds no name and no separator, so the header never
    // shows an empty part or a dangling "/".
    QStringList names;
    for (const QString &id : heroType.split(QLatin1Char(',')))
        if (const auto type = types.value(id))
            names.append(type->name);
    return names.join(QLatin1Char('/'));
}

// ---- skills ---------------------------------------------------------------------

std::optional<ModelDataManager::SkillList> ModelDataManager::getSkillByHeroID(const QString &heroId)
{
    if (KXCommons::judgeNil(heroId))
        return std::nullopt;
    if (!m_allHeroSkills)
        m_allHeroSkills.emplace();
    const auto cached = m_allHeroSkills->constFind(heroId);
    if (cached != m_allHeroSkills->constEnd())
        return *cached;
    // A hero without a skill file yields no rows and is cached below as an empty list. A file that
    // does not parse or lacks "data" returns nullopt and is not cached, so the next call tries it
    // again.
    const std::optional<QJsonArray> rows = perHeroRows(kModelDataSkillFolder, heroId);
    if (!rows)
        return std::nullopt;
    SkillList skills;
    for (const QJsonValue &row : *rows)
        if (row.isObject())
            skills.append(modelDataRow<SkillInfoData>(row));
    m_allHeroSkills->insert(heroId, skills);
    return skills;
}

ModelDataManager::SkillList ModelDataManager::getHeroRecommendPointWithData(const HeroInfoData &hero)
{
    // Done before the null test, so the hero's skills get cached even when there is no recommend
    // point.
    const SkillList skills = getSkillByHeroID(hero.id).value_or(SkillList());
    if (hero.recommend_point.isNull())
        return {};
    SkillList points;
    // The outer loop runs over the ids, so the result follows the order of recommend_point and not
    // that of the skill file.
    for (const QString &id : hero.recommend_point.split(QLatin1Char(',')))
        for (const auto &skill : skills)
            if (skill->id == id)
                points.append(skill);
    return points;
}

// ---- equipment and summoner skills ----------------------------------------------

QStringList ModelDataManager::getAllEquipmentTypes()
{
    QStringList names;
    // Sorts a copy; the cached list stays in table order.
    for (const auto &type : modelDataSortedById(equipmentType(), false))
        names.append(type->name);
    return names;
}

ModelDataManager::EquipmentList ModelDataManager::getAssociatedEquipmentsByIds(const QString &ids)
{
    if (KXCommons::judgeNil(ids))
        return {};
    const EquipmentMap &items = getAllEquipments();
    EquipmentList found;
    for (const QString &id : ids.split(QLatin1Char(',')))
        if (const auto item = items.value(id))
            found.append(item);
    return found;
}

ModelDataManager::EquipmentList ModelDataManager::getHeroRecommendEquipmentByIDs(const QString &ids)
{
    return getAssociatedEquipmentsByIds(ids);
}

ModelDataManager::SummonerList ModelDataManager::summonersWithIds(const QString &ids)
{
    // Built even for null ids. Only a null text returns early here, while an empty one goes on to
    // the lookup as a single empty id.
    const SummonerMap &index = summonerIndex();
    if (ids.isNull())
        return {};
    SummonerList found;
    for (const QString &id : ids.split(QLatin1Char(',')))
        if (const auto summoner = index.value(id))
            found.append(summoner);
    return found;
}

// ---- inscriptions and skins -----------------------------------------------------

void ModelDataManager::loadInscriptionData()
{
    if (m_allInscription)
        return;
    m_allInscription.emplace();
    m_inscriptionDic.emplace();
    const std::optional<QJsonArray> rows = tableRows(kModelDataInscriptionTable);
    if (!rows)
        return;
    QList<InscriptionList> colours(kModelDataInscriptionColours.size());
    for (const QJsonValue &row : *rows) {
        auto inscription = modelDataRow<HeroInscriptionInfoData>(row);
        m_allInscription->append(inscription);
        // An inscription whose ins_type is not a listed colour stays in m_allInscription and can
        // be found by id, but belongs to no colour list.
        const qsizetype colour = kModelDataInscriptionColours.indexOf(inscription->ins_type);
        if (!inscription->ins_type.isNull() && colour >= 0)
            colours[colour].append(inscription);
    }
    for (qsizetype i = 0; i < colours.size(); ++i)
        m_inscriptionDic->insert(kModelDataInscriptionColours.at(i), colours.at(i));
}

std::shared_ptr<HeroInscriptionInfoData> ModelDataManager::getInscriptionWithid(const QString &inscriptionId)
{
    loadInscriptionData();
    if (!m_allInscription)
        return nullptr;
    // The null test matters because Qt compares a null and an empty string as equal: without it,
    // asking for "" would match a record that has no id. The first match in table order wins.
    for (const auto &inscription : *m_allInscription)
        if (!inscription->id.isNull() && inscription->id == inscriptionId)
            return inscription;
    return nullptr;
}

QList<ModelDataManager::InscriptionList> ModelDataManager::getAllInscriptionWithType(const QString &colour)
{
    loadInscriptionData();
    const InscriptionList ofColour = m_inscriptionDic ? m_inscriptionDic->value(colour) : InscriptionList();
    // Five lists come back whatever the colour, empty ones included, so a caller may index by
    // position. Degree "5" goes to slot 0, "4" to slot 1 and "1" to slot 4; any other degree is
    // left out.
    QList<InscriptionList> byDegree(kModelDataInscriptionDegrees.size());
    for (const auto &inscription : ofColour) {
        const qsizetype level = kModelDataInscriptionDegrees.indexOf(inscription->degree);
        if (!inscription->degree.isNull() && level >= 0)
            byDegree[level].append(inscription);
    }
    return byDegree;
}

// Not cached: each call parses the hero's file again and makes new records. A missing file and one
// that does not parse both give an empty list.
ModelDataManager::SkinList ModelDataManager::getSkinByHeroID(const QString &heroId)
{
    SkinList skins;
    if (const auto rows = perHeroRows(kModelDataSkinFolder, heroId))
        for (const QJsonValue &row : *rows)
            skins.append(modelDataRow<HeroSkinInfoData>(row));
    return skins;
}

// The hero id is needed because skins are filed per hero. The returned pointer keeps its record
// alive after the list it came from is gone.
std::shared_ptr<HeroSkinInfoData> ModelDataManager::getHeroSkinBySkinId(const QString &skinId, const QString &heroId)
{
    for (const auto &skin : getSkinByHeroID(heroId))
        if (!skin->id.isNull() && skin->id == skinId)
            return skin;
    return nullptr;
}
