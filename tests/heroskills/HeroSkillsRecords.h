#pragma once

// Skills and heroes for the skills page's tests: records made in the test,
// their icons on the development server, put into the table reader's cache
// so every view reads them as it would the pack's.

#include "herodb/model/HeroInfoData.h"
#include "herodb/model/ModelDataManager.h"
#include "herodb/model/SkillInfoData.h"

#include "image/ImageLoader.h"
#include "support/DevServer.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace heroskills {

inline QString imageUrl(const QString &file)
{
    return testsupport::DevServer::shared().baseUrl() + "/files/images/" + file;
}

inline std::shared_ptr<SkillInfoData> skill(const QString &id, const QString &name, const QString &tag1 = QString(),
                                            const QString &tag2 = QString())
{
    auto s = std::make_shared<SkillInfoData>();
    s->id = id;
    s->name = name;
    s->skill_property_1 = tag1;
    s->skill_property_2 = tag2;
    s->skill_begin_cd = QStringLiteral("8");
    s->skill_sp = QStringLiteral("60");
    s->skill_desc = name + QStringLiteral("：向前方挥出一击，造成伤害并减速目标。");
    s->basic_damage = QStringLiteral("基础伤害/n冷却时间");
    s->skill_cd = QStringLiteral("200/n8秒");
    s->icon_ossdata = imageUrl(QStringLiteral("green.jpg"));
    return s;
}

// Skills "1".."n" tagged round the four known tags.
inline ModelDataManager::SkillList skills(int n)
{
    static const QStringList tags{"物理", "控制", "法术", "真实"};
    ModelDataManager::SkillList list;
    for (int i = 1; i <= n; ++i)
        list.append(skill(QString::number(i), QStringLiteral("技能%1").arg(i), tags.at((i - 1) % 4), tags.at(i % 4)));
    return list;
}

inline void putSkills(const QString &heroId, const ModelDataManager::SkillList &list)
{
    ModelDataManager::HeroSkillMap map = ModelDataManager::shareManager().allHeroSkills().value_or(
        ModelDataManager::HeroSkillMap());
    map.insert(heroId, list);
    ModelDataManager::shareManager().setAllHeroSkills(map);
}

// A hero of the pack's shape, its points naming skills "1" to "5" and the
// pack's first two summoner skills.
inline std::shared_ptr<HeroInfoData> hero(const QString &id)
{
    auto h = std::make_shared<HeroInfoData>();
    h->id = id;
    h->name = QStringLiteral("测试英雄");
    h->recommend_point = QStringLiteral("1,2,1,3,1,2,1,2,3,2,2,3,5,5,5");
    h->recommend_point_des = QStringLiteral("主一副二，有大点大。");
    h->recommend_summoner_skill = QStringLiteral("801,802");
    return h;
}

} // namespace heroskills
