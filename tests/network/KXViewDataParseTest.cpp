#include "network/KXViewDataParse.h"

#include "core/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

struct Mapping {
    QString name;
    QString className;
};

TEST(KXViewDataParseTest, NativeViewNamesMapByTheirTableThenByTheEditionsOwn)
{
    const QString sibling = "com.mirevato." + KXViewDataParse::SiblingPackageCode;
    const Mapping cases[] = {
        {"com.mirevato.module.sns.topic.activity.TopicDetailActivity", "VZFeedDetailVC"},
        {"com.mirevato.viewtemplet.ui.fragment.Search_LFragment1", "KXSearchVC"},
        {"com.mirevato.video.activity.VideoActivity", "KXVideoList"},
        {sibling + ".ui.game.RaidersActivity", "RoleStrategyViewController"},
        {sibling + ".ui.game.CardsFiledGuideActivity", "CardSelectVC"},
        {"com.mirevato.module.sns.match.MatchListActivity", "GameEventMatchListVC"},
        // the edition's own activities (herodb)
        {"com.mirevato.krov.ui.activity.EquipListActivity", "EquipmentListVC"},
        {"com.mirevato.krov.ui.activity.HeroAllActivity", "HeroController"},
        {"com.mirevato.krov.ui.activity.MingwenActivity", "HeroInscriptionVC"},
        {"com.mirevato.krov.ui.activity.ZhaohuanActivity", "HeroSummonerDetailVC"},
        // passing through
        {"VZFeedDetailVC", "VZFeedDetailVC"},
        {"com.mirevato.video.activity.videoactivity", "com.mirevato.video.activity.videoactivity"},
        {"com.mirevato.video.activity.VideoActivity2", "com.mirevato.video.activity.VideoActivity2"},
        {"AListViewTwo", "AListViewTwo"},
        {"", ""},
    };
    for (const Mapping &c : cases)
        EXPECT_EQ(KXViewDataParse::changeNativeView(c.name), c.className) << c.name.toStdString();
}

TEST(KXViewDataParseTest, TemplateNamesMapByTheirTableThenAlbumsOpenTheAlbumScreen)
{
    const Mapping cases[] = {
        {"AListViewTwo", "VZChapterListVC"},
        {"AListViewThree", "VZSubjectsDetailVC"},
        {"AListViewFour", "VZDungeonsListVC"},
        {"AGridViewOne", "VZChapterListVC"},
        {"AGridViewThree", "VZEquipsListVC"},
        {"AGridViewFour", "KXStrategyTable1"},
        {"AGridViewFive", "VZEquipsListVC"},
        {"AGridViewSix", "QNRolesListVC"},
        {"AGridViewSeven", "KXHorseListVC"},
        {"AGameRingListView", "AllRingViewController"},
        {"AGameWallPaperGridView", "WallPaperViewController"},
        {"AListViewThreeWithSearch", "VZSubjectsDetailVC"},
        {"AListViewOne", "StrategyModelVC"},
        {"AlbumDetail_Tab", "StrategyModelVC"},
        {"MyAlbum", "StrategyModelVC"},
        {"album", "album"},
        {"AListViewFive", "AListViewFive"},
        {"AGridViewTwo", "AGridViewTwo"},
        {"VZChapterListVC", "VZChapterListVC"},
        {"", ""},
    };
    for (const Mapping &c : cases)
        EXPECT_EQ(KXViewDataParse::changeTempleteView(c.name), c.className) << c.name.toStdString();
}

} // namespace
