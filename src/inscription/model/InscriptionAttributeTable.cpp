/*
 * Holds the two attribute tables and turns one inscription into display lines. linesOf() walks the
 * rows of the chosen group, reads each field through its member pointer and keeps those
 * isPresent() accepts.
 */
#include "inscription/model/InscriptionAttributeTable.h"

#include "core/KXCommons.h"

#include <iterator>

namespace {

using Info = HeroInscriptionInfoData;

// The order here is the display order; a new attribute needs its field, key and name in one row.
const InscriptionAttributeTable::Row kInscriptionAttributeGeneral[] = {
    {&Info::phisical_attack, "phisical_attack", "物理攻击"},
    {&Info::magic_attack, "magic_attack", "法术攻击"},
    {&Info::phisical_suck_blood, "phisical_suck_blood", "物理吸血"},
    {&Info::magic_suck_blood, "magic_suck_blood", "法术吸血"},
    {&Info::phisical_penetrate, "phisical_penetrate", "物理穿透"},
    {&Info::magic_penetrate, "magic_penetrate", "法术穿透"},
    {&Info::phisical_defence, "phisical_defence", "物理防御"},
    {&Info::magic_defence, "magic_defence", "魔法抗性"},
    {&Info::attack_speed, "attack_speed", "攻击速度"},
    {&Info::move_speed, "move_speed", "移动速度"},
    {&Info::cd_reduce, "cd_reduce", "冷却缩减"},
    {&Info::critical_strike_effective, "critical_strike_effective", "暴击效果"},
    {&Info::critical_strike_rate, "critical_strike_rate", "暴击几率"},
    {&Info::max_life, "max_life", "最大生命值"},
    {&Info::recover_per_5s, "recover_per_5s", "每五秒回血"},
};

const InscriptionAttributeTable::Row kInscriptionAttributeAdventure[] = {
    {&Info::risk_phisical_attack, "risk_phisical_attack", "物理攻击"},
    {&Info::risk_magic_attack, "risk_magic_attack", "法术攻击"},
    {&Info::risk_max_life, "risk_max_life", "生命值"},
};

} // namespace

// The span points into static arrays, so callers may keep it.
std::span<const InscriptionAttributeTable::Row> InscriptionAttributeTable::rows(Group group)
{
    if (group == Group::Adventure)
        return kInscriptionAttributeAdventure;
    return kInscriptionAttributeGeneral;
}

bool InscriptionAttributeTable::isPresent(const QString &value)
{
    return !KXCommons::judgeNil(value);
}

InscriptionAttributeTable::Lines InscriptionAttributeTable::linesOf(const HeroInscriptionInfoData &inscription,
                                                                    Group group)
{
    Lines lines;
    for (const Row &row : rows(group)) {
        // row.field binds before .*, so this reads the member the row names, without a copy.
        const QString &value = inscription.*row.field;
        if (!isPresent(value))
            continue;
        // Both lists grow together, which keeps their indexes paired: with only max_life "75"
        // present, the lines are "最大生命值" and "75".
        lines.names.append(displayName(row));
        lines.values.append(value);
    }
    return lines;
}
