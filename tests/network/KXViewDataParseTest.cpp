#include "network/KXViewDataParse.h"

#include "core/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

struct Mapping {
    QString name;
    QString className;
};

// An edition's table as the edition registers it: its own activity names,
// everything else unchanged.
QString editionTable(const QString &name)
{
    if (name == QLatin1String("com.mirevato.edition.ui.activity.ListActivity"))
        return QStringLiteral("EditionListVC");
    // Asked only for names outside the shared table.
    if (name == QLatin1String("com.mirevato.video.activity.VideoActivity"))
        return QStringLiteral("NotTheSharedScreen");
    return name;
}

// Registers the test's edition table for one test and takes it back.
class KXViewDataParseEditionTest : public ::testing::Test {
protected:
    void SetUp() override { KXViewDataParse::setEditionViews(&editionTable); }
    void TearDown() override { KXViewDataParse::setEditionViews(nullptr); }
};

TEST(KXViewDataParseTest, WithoutAnEditionTableItsActivityNamesPassThrough)
{
    KXViewDataParse::setEditionViews(nullptr);
    EXPECT_EQ(KXViewDataParse::changeNativeView("com.mirevato.edition.ui.activity.ListActivity"),
              "com.mirevato.edition.ui.activity.ListActivity");
    EXPECT_EQ(KXViewDataParse::changeNativeView("com.mirevato.video.activity.VideoActivity"), "KXVideoList");
}

TEST_F(KXViewDataParseEditionTest, NativeViewNamesMapByTheirTableThenByTheEditionsOwn)
{
    const QString sibling = "com.mirevato." + KXViewDataParse::SiblingPackageCode;
    const Mapping cases[] = {
        {"com.mirevato.module.sns.topic.activity.TopicDetailActivity", "VZFeedDetailVC"},
        {"com.mirevato.viewtemplet.ui.fragment.Search_LFragment1", "KXSearchVC"},
        {"com.mirevato.video.activity.VideoActivity", "KXVideoList"},
        {sibling + ".ui.game.RaidersActivity", "RoleStrategyViewController"},
        {sibling + ".ui.game.CardsFiledGuideActivity", "CardSelectVC"},
        {"com.mirevato.module.sns.match.MatchListActivity", "GameEventMatchListVC"},
        // the edition's own activities, from the table it registered
        {"com.mirevato.edition.ui.activity.ListActivity", "EditionListVC"},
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
