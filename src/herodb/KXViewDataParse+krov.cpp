/*
 * Walks a small fixed table in order and compares the whole name, case included; the first match
 * returns the paired screen name, and a name that matches no entry falls through to be returned as
 * given.
 */
#include "herodb/KXViewDataParse+krov.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<const char *, const char *>, 4> kActivityScreens = {{
    {"com.mirevato.krov.ui.activity.EquipListActivity", "EquipmentListVC"},
    {"com.mirevato.krov.ui.activity.HeroAllActivity", "HeroController"},
    {"com.mirevato.krov.ui.activity.MingwenActivity", "HeroInscriptionVC"},
    {"com.mirevato.krov.ui.activity.ZhaohuanActivity", "HeroSummonerDetailVC"},
}};

} // namespace

QString KXViewDataParseKrov::parseView(const QString &name)
{
    for (const auto &[activity, screen] : kActivityScreens) {
        if (name == QLatin1String(activity))
            return QString::fromLatin1(screen);
    }
    return name;
}
