#include "network/KXViewDataParse.h"

#include <array>
#include <atomic>
#include <utility>

namespace {

using Mapping = std::pair<QString, const char *>;

const std::array<Mapping, 6> &nativeViews()
{
    static const std::array<Mapping, 6> table = {{
        {QStringLiteral("com.mirevato.module.sns.topic.activity.TopicDetailActivity"), "VZFeedDetailVC"},
        {QStringLiteral("com.mirevato.viewtemplet.ui.fragment.Search_LFragment1"), "KXSearchVC"},
        {QStringLiteral("com.mirevato.video.activity.VideoActivity"), "KXVideoList"},
        {"com.mirevato." + KXViewDataParse::SiblingPackageCode + ".ui.game.RaidersActivity",
         "RoleStrategyViewController"},
        {"com.mirevato." + KXViewDataParse::SiblingPackageCode + ".ui.game.CardsFiledGuideActivity", "CardSelectVC"},
        {QStringLiteral("com.mirevato.module.sns.match.MatchListActivity"), "GameEventMatchListVC"},
    }};
    return table;
}

const std::array<Mapping, 12> &templateViews()
{
    static const std::array<Mapping, 12> table = {{
        {QStringLiteral("AListViewTwo"), "VZChapterListVC"},
        {QStringLiteral("AListViewThree"), "VZSubjectsDetailVC"},
        {QStringLiteral("AListViewFour"), "VZDungeonsListVC"},
        {QStringLiteral("AGridViewOne"), "VZChapterListVC"},
        {QStringLiteral("AGridViewThree"), "VZEquipsListVC"},
        {QStringLiteral("AGridViewFour"), "KXStrategyTable1"},
        {QStringLiteral("AGridViewFive"), "VZEquipsListVC"},
        {QStringLiteral("AGridViewSix"), "QNRolesListVC"},
        {QStringLiteral("AGridViewSeven"), "KXHorseListVC"},
        {QStringLiteral("AGameRingListView"), "AllRingViewController"},
        {QStringLiteral("AGameWallPaperGridView"), "WallPaperViewController"},
        {QStringLiteral("AListViewThreeWithSearch"), "VZSubjectsDetailVC"},
    }};
    return table;
}

template <size_t N>
const char *lookUp(const std::array<Mapping, N> &table, const QString &name)
{
    for (const auto &[key, className] : table) {
        if (name == key)
            return className;
    }
    return nullptr;
}

const QString kAlbumScreen = QStringLiteral("StrategyModelVC");

constinit std::atomic<KXViewDataParse::EditionViews> kEditionViews{nullptr};

} // namespace

QString KXViewDataParse::changeNativeView(const QString &name)
{
    if (const char *className = lookUp(nativeViews(), name))
        return QString::fromLatin1(className);
    const EditionViews edition = kEditionViews.load(std::memory_order_acquire);
    return edition ? edition(name) : name;
}

void KXViewDataParse::setEditionViews(EditionViews table) { kEditionViews.store(table, std::memory_order_release); }

QString KXViewDataParse::changeTempleteView(const QString &name)
{
    if (const char *className = lookUp(templateViews(), name))
        return QString::fromLatin1(className);
    // Every album template, detail pages included, opens the album screen.
    if (name.contains(QLatin1String("Album")) || name == QLatin1String("AListViewOne"))
        return kAlbumScreen;
    return name;
}
