#pragma once

#include "herodb/model/EquipmentInfoData.h"
#include "herodb/model/EquipmentTypeData.h"
#include "herodb/model/HeroInfoData.h"
#include "herodb/model/HeroSummonerInfoData.h"
#include "herodb/model/HeroTypeData.h"
#include "herodb/model/SkillInfoData.h"
#include "inscription/model/HeroInscriptionInfoData.h"
#include "inscription/model/HeroSkinInfoData.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

// The one reader of the hero database's tables of the game data pack, and
// the store of the user's saved inscription plans. Main thread only.
class ModelDataManager {
public:
    static ModelDataManager &shareManager();

    // --- Tables (ModelDataManager.cpp) ------------------------------------------------------
    // Every table answers from one snapshot of the pack, taken at the first
    // call: the bytes of every file served, from the folder
    // KXUpdateDataManager::xmlDocPath() names then. A pack installed later
    // shows after the next start, and never half of it before. Tables are
    // parsed when first asked for; a damaged table gives its empty result
    // alone. A hero id only selects the entry "<id>.json" of a per-hero folder.
    using HeroList = QList<std::shared_ptr<HeroInfoData>>;
    using HeroTypeMap = QHash<QString, std::shared_ptr<HeroTypeData>>;
    using SkillList = QList<std::shared_ptr<SkillInfoData>>;
    using HeroSkillMap = QHash<QString, SkillList>;
    using EquipmentList = QList<std::shared_ptr<EquipmentInfoData>>;
    using EquipmentMap = QHash<QString, std::shared_ptr<EquipmentInfoData>>;
    using EquipmentTypeList = QList<std::shared_ptr<EquipmentTypeData>>;
    using SummonerList = QList<std::shared_ptr<HeroSummonerInfoData>>;
    using SummonerMap = QHash<QString, std::shared_ptr<HeroSummonerInfoData>>;
    using InscriptionList = QList<std::shared_ptr<HeroInscriptionInfoData>>;
    using InscriptionColourMap = QHash<QString, InscriptionList>;
    using SkinList = QList<std::shared_ptr<HeroSkinInfoData>>;

    // The rows ("data") of a table file of the snapshot, by its path inside
    // the pack; an empty list when the snapshot has no such file, none when it
    // is no JSON object or has no "data" (a "data" that is no array has no rows).
    std::optional<QVariantList> getDataDocumentPathWithFileName(const QString &fileName);

    // The loading getters: each fills its cache on the first call.
    std::shared_ptr<SkillInfoData> normalSkill(); // none while the table gives no row
    const HeroTypeMap &allHeroTypes();
    const EquipmentTypeList &equipmentType();
    const HeroList &getAllHerosInfo(); // by integer id, larger first
    const EquipmentMap &getAllEquipments();
    const SummonerList &getAllHeroSummonner();
    void loadInscriptionData();

    HeroList getHerosInfoWithHeroTypeName(const QString &typeName);
    HeroList getAssociatedHerosInfoByIds(const QString &ids);
    QStringList getAllheroTypes(); // names by integer type id, smaller first
    std::shared_ptr<HeroTypeData> getHeroTypeDataWithHeroTypeName(const QString &typeName);
    std::shared_ptr<HeroTypeData> getHeroTypeDataWithHeroTypeId(const QString &typeId);
    // Names of the listed types joined by "/"; items without a type (empty
    // ones too) add nothing. A single id without a type gives none, a null
    // text the empty text.
    std::optional<QString> mixTypeNameWithHeroTypeID(const QString &heroType);
    // The cached list; none for an empty id, or while the hero's file is no
    // table document (asked again next time).
    std::optional<SkillList> getSkillByHeroID(const QString &heroId);
    SkillList getHeroRecommendPointWithData(const HeroInfoData &hero);
    QStringList getAllEquipmentTypes();
    EquipmentList getAssociatedEquipmentsByIds(const QString &ids);
    EquipmentList getHeroRecommendEquipmentByIDs(const QString &ids);
    SummonerList summonersWithIds(const QString &ids);
    std::shared_ptr<HeroInscriptionInfoData> getInscriptionWithid(const QString &inscriptionId);
    // Five lists: the colour's inscriptions of level "5" down to "1".
    QList<InscriptionList> getAllInscriptionWithType(const QString &colour);
    SkinList getSkinByHeroID(const QString &heroId); // parsed anew on each call
    std::shared_ptr<HeroSkinInfoData> getHeroSkinBySkinId(const QString &skinId, const QString &heroId);

    // The caches themselves, unset (none) until filled; plain storage.
    void setNormalSkill(std::shared_ptr<SkillInfoData> skill) { m_normalSkill = std::move(skill); }
    void setAllHeroTypes(std::optional<HeroTypeMap> types) { m_allHeroTypes = std::move(types); }
    const std::optional<HeroList> &allHeros() const { return m_allHeros; }
    void setAllHeros(std::optional<HeroList> heroes);
    const std::optional<EquipmentMap> &allEquipments() const { return m_allEquipments; }
    void setAllEquipments(std::optional<EquipmentMap> items) { m_allEquipments = std::move(items); }
    const std::optional<HeroSkillMap> &allHeroSkills() const { return m_allHeroSkills; }
    void setAllHeroSkills(std::optional<HeroSkillMap> skills) { m_allHeroSkills = std::move(skills); }
    void setEquipmentType(std::optional<EquipmentTypeList> types) { m_equipmentType = std::move(types); }
    const std::optional<SummonerMap> &summonerDic() const { return m_summonerDic; }
    void setSummonerDic(std::optional<SummonerMap> summoners) { m_summonerDic = std::move(summoners); }
    const std::optional<InscriptionList> &allInscription() const { return m_allInscription; }
    void setAllInscription(std::optional<InscriptionList> rows) { m_allInscription = std::move(rows); }
    const std::optional<InscriptionColourMap> &inscriptionDic() const { return m_inscriptionDic; }
    void setInscriptionDic(std::optional<InscriptionColourMap> colours) { m_inscriptionDic = std::move(colours); }
    const std::optional<SummonerList> &allSummoners() const { return m_allSummoners; }
    void setAllSummoners(std::optional<SummonerList> summoners) { m_allSummoners = std::move(summoners); }

    // Tests only: drops the instance, so the next shareManager() is the one a
    // new start would make (a new snapshot, empty caches).
    static void resetSharedManagerForTests();
    // TABLES-PUBLIC

    // --- Saved inscription plans (ModelDataManager+Plans.cpp) --------------------------------
    // A plan is a dictionary with at least "title" and "identifier"; the
    // file holds at most MaxSavedPlans of them, in the order they were saved.
    QVariantList getSaveDatas() const;
    bool saveData(const QVariantMap &plan);
    void deleteSaveData(const QVariantMap &plan);
    bool isSaveTitleHasBeenUsed(const QString &title) const;
    void resaveAllDatasWithArray(const QVariantList &plans);
    std::optional<QVariantMap> getDataWithIdentifier(const QString &identifier) const;
    // PLANS-PUBLIC

    static constexpr int MaxSavedPlans = 50;

private:
    ModelDataManager();
    // Path inside the pack to file bytes: the table files and every file of
    // the per-hero folders, the latter only under names the folder listing gave.
    using Snapshot = QHash<QString, QByteArray>;
    const Snapshot &snapshot();
    // The rows of a snapshot file: empty when absent, none when no document.
    std::optional<QJsonArray> tableRows(const QString &fileName);
    std::optional<QJsonArray> perHeroRows(const QString &folder, const QString &heroId);
    const SummonerMap &summonerIndex();
    // Positions in allHeros of each id, rebuilt when the list changes.
    const QHash<QString, QList<qsizetype>> &heroIndex();

    std::optional<Snapshot> m_snapshot;
    std::shared_ptr<SkillInfoData> m_normalSkill;
    std::optional<HeroTypeMap> m_allHeroTypes;
    std::optional<HeroList> m_allHeros;
    std::optional<EquipmentMap> m_allEquipments;
    std::optional<HeroSkillMap> m_allHeroSkills;
    std::optional<EquipmentTypeList> m_equipmentType;
    std::optional<SummonerMap> m_summonerDic;
    std::optional<SummonerList> m_allSummoners;
    std::optional<InscriptionList> m_allInscription;
    std::optional<InscriptionColourMap> m_inscriptionDic;
    std::optional<QHash<QString, QList<qsizetype>>> m_heroIndex;
    // TABLES-PRIVATE
    // PLANS-PRIVATE
};
