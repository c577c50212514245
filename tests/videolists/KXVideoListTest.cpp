/*
 * Checks the video home, which is filled by two independent requests. The subject list becomes the
 * segment bar and one page per subject, side by side in a scroll view; the hot word becomes the
 * text of the search strip and is handed to the search page. Since either reply can be late, fail
 * or have an odd form, tests wait for the part they look at and not for the home as a whole. Other
 * tests cover the bar and pages moving together, the remotely switched download key and the change
 * of theme.
 */
#include "VideoListsFixture.h"

#include "video/KXDownloadList.h"
#include "video/KXVideoSearchVC.h"
#include "video/VideoListCell.h"

#include "core/kxl3.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/table/TableView.h"
#include "ui/text/AttributedString.h"

#include "foundation/ClassRegistry.h"

#include <QJsonArray>

namespace videoliststest {
namespace {

// All values go out as text, is_parent too. That value decides the kind of page: the test of an
// unknown kind uses "0" and "1" for subjects that get a page and "2" for one that gets none.
QJsonObject subject(const char *id, const char *name, const char *isParent)
{
    return QJsonObject{{"id", id}, {"name", name}, {"is_parent", isParent}};
}

class KXVideoListTest : public VideoListsFixture {
protected:
    // The home at the root, once its pages are built (or the wait is over).
    KXVideoList *openHome(bool waitForPages = true)
    {
        // Tests pass false when the subject reply fails or does not matter to them. When the wait
        // runs out the test is marked as failed, but the home is still returned, so the caller
        // goes on.
        home = showInNavigation(new KXVideoList());
        if (waitForPages)
            EXPECT_TRUE(waitFor([&] { return home->tableScrollView() != nullptr; }));
        return home;
    }
    ui::Button *segmentButton(quint64 index) const
    {
        // The bar's items are plain views that hold the button, so it is looked up by its tag; the
        // result is null when the item holds no such button.
        ui::View *item = home->segmentBar()->btnsArray().at(index);
        return dynamic_cast<ui::Button *>(ui::test::findViewWithTag(item, KXVideoList::SegmentButtonTag));
    }

    KXVideoList *home = nullptr;
};

TEST_F(KXVideoListTest, BuildsOneRecommendOrGridPagePerSubjectSideBySide)
{
    openHome();
    const double w = screenWidth();
    EXPECT_EQ(home->title(), "视频");
    ASSERT_EQ(home->pages().size(), 3u);
    EXPECT_EQ(home->tableScrollView()->contentSize().width, 3 * w);
    EXPECT_EQ(home->tableScrollView()->frame().y(), KXVideoList::HeaderHeight);
    const bool recommend[] = {true, false, true};
    const char *ids[] = {"501", "502", "503"};
    for (int i = 0; i < 3; ++i) {
        KXVideoListTableViewVC *page = home->pages()[size_t(i)];
        ASSERT_TRUE(page) << i;
        EXPECT_EQ(page->isRecommendTable(), recommend[i]) << i;
        EXPECT_EQ(page->videoListId(), ids[i]) << i;
        EXPECT_EQ(page->view()->frame().x(), i * w) << i;
        EXPECT_EQ(page->view()->frame().size, home->tableScrollView()->frame().size) << i;
        // Only grid pages have a gap at the top, and it grows with the screen: 16 at a width of
        // 375, 32 at 750.
        EXPECT_DOUBLE_EQ(page->tableVC()->tableView()->contentInset().top, recommend[i] ? 0 : 16.0 / 375 * w) << i;
    }
    // Every page asked for its first data as it was built, not when shown.
    EXPECT_TRUE(waitFor([] { return requestCount("supersubject.list") >= 2 && requestCount("supersubject.getsub") >= 1; }));
}

TEST_F(KXVideoListTest, SegmentsNameEverySubjectInBoldButtonsOfTheirOwnWidth)
{
    openHome();
    KXScrollSegment *bar = home->segmentBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame(), ui::Rect(20, 0, screenWidth() - 40, home->segmentView()->frame().height()));
    ASSERT_EQ(bar->btnsArray().size(), 3u);
    const char *names[] = {"推荐", "专辑", "集锦"};
    for (quint64 i = 0; i < 3; ++i) {
        EXPECT_EQ(bar->btnsArray()[i]->frame().width(), KXVideoList::SegmentWidth) << i;
        ui::Button *button = segmentButton(i);
        ASSERT_TRUE(button) << i;
        EXPECT_EQ(button->frame().size, ui::Size(70, 16)) << i;
        // Centres a button 16 high in the bar: in a bar of 40 it would start at 12.
        EXPECT_DOUBLE_EQ(button->frame().y(), (bar->frame().height() - 16) / 2) << i;
        EXPECT_EQ(button->title(ui::ControlStateNormal), names[i]) << i;
        EXPECT_TRUE(button->titleLabel()->font().bold()) << i;
        // The button only shows the name and the selected state and takes no touches of its own.
        EXPECT_FALSE(button->isUserInteractionEnabled()) << i;
        EXPECT_EQ(button->isSelected(), i == 0) << i;
    }
    EXPECT_EQ(segmentButton(0)->titleColor(ui::ControlStateSelected), KXAppEngine::colorForColorKey("T7"));
    EXPECT_EQ(segmentButton(1)->titleColor(ui::ControlStateNormal), KXAppEngine::colorForColorKey("T1"));
}

TEST_F(KXVideoListTest, TheBarAndThePagesMoveTogetherButAFlickOfTheBarChangesNeither)
{
    openHome();
    KXScrollSegment *bar = home->segmentBar();
    ui::ScrollView *pages = home->tableScrollView();
    const double w = pages->frame().width();

    bar->setSelectedIndex(2);
    EXPECT_TRUE(waitFor([&] { return pages->contentOffset().x == 2 * w; }));
    EXPECT_TRUE(segmentButton(2)->isSelected());

    pages->setContentOffset(ui::Point(w, 0));
    // Setting the offset from code is no flick, so the end of the movement is reported by hand. An
    // offset of one page width stands for index 1.
    home->scrollViewDidEndDecelerating(*pages);
    EXPECT_EQ(bar->selectedIndex(), 1u);
    EXPECT_TRUE(segmentButton(1)->isSelected());

    bar->setContentOffset(ui::Point(40, 0));
    // The home gets this callback for the bar as well as for the pages and has to tell them apart.
    // Taken for a page position, an offset of 40 would be nearest to page 0 and move the selection
    // away from 1.
    home->scrollViewDidEndDecelerating(*bar);
    EXPECT_EQ(bar->selectedIndex(), 1u);
    EXPECT_EQ(pages->contentOffset().x, w);
}

TEST_F(KXVideoListTest, AnUnknownKindInThirdPlaceStopsThePagesButNotTheBar)
{
    answer("supersubject.getheaderbyalias",
           {{"code", 200},
            {"data", QJsonArray{subject("501", "推荐", "0"), subject("502", "专辑", "1"), subject("509", "其他", "2")}}});
    openHome();
    EXPECT_EQ(home->segmentBar()->btnsArray().size(), 3u);
    EXPECT_EQ(segmentButton(2)->title(ui::ControlStateNormal), "其他");
    // The scroll width counts all three subjects although only two pages are built, so the third
    // place stays blank.
    EXPECT_EQ(home->tableScrollView()->contentSize().width, 3 * screenWidth());
    EXPECT_EQ(home->pages().size(), 2u);
}

TEST_F(KXVideoListTest, AnEmptySubjectListGivesAnEmptyBarAndNoPages)
{
    answer("supersubject.getheaderbyalias", {{"code", 200}, {"data", QJsonArray{}}});
    // The wait for the scroll view also ends here, since it is made even when there is nothing to
    // put in it.
    openHome();
    EXPECT_TRUE(home->segmentBar()->btnsArray().empty());
    EXPECT_TRUE(home->pages().empty());
    EXPECT_EQ(home->tableScrollView()->contentSize().width, 0);
}

TEST_F(KXVideoListTest, TheDownloadKeyFollowsTheRemoteSwitchAndOpensTheOfflineVideos)
{
    struct Case {
        const char *value;
        bool shown;
    };
    for (const Case c : {Case{"0", false}, Case{"1", true}}) {
        // The switch is set before the home is made, and each case makes a new home, so both
        // values are seen from the start.
        setUcm("f_service_offlinedownloadbtn_switch", c.value);
        openHome(false);
        ui::Button *key = home->downloadButton();
        ASSERT_TRUE(key) << c.value;
        EXPECT_EQ(key->isHidden(), !c.shown) << c.value;
        EXPECT_EQ(key->frame().size, ui::Size(21, 21));
        const auto items = home->navigationItem()->rightBarButtonItems();
        ASSERT_EQ(items.size(), 3u);
        // The key is the middle one of three items, so it has to be found by position and not as
        // the first or last.
        EXPECT_EQ(items[1]->customView(), key);
        if (c.shown) {
            ui::test::tap(key);
            EXPECT_TRUE(waitForTop<KXDownloadList>()) << c.value;
        }
        bool dismissed = false;
        // Takes down what the root has presented and waits for the end of it, so that the next
        // case opens its home on a clear root.
        root->dismissViewControllerAnimated(false, [&dismissed] { dismissed = true; });
        ASSERT_TRUE(waitFor([&] { return dismissed; }));
    }
}

TEST_F(KXVideoListTest, AFailedSubjectRequestOffersAReloadThatAsksForBothAgain)
{
    failWith500("supersubject.getheaderbyalias");
    openHome(false);
    ui::Button *reload = nullptr;
    // The button may not exist yet, so each round looks it up again and keeps it for the tap
    // below.
    ASSERT_TRUE(waitFor([&] { return (reload = kxl3::NoDataButton(home)) && !reload->isHidden(); }));
    EXPECT_TRUE(ui::test::findViewWithText(reload, kxl3::NoDataTitle));
    EXPECT_FALSE(home->segmentBar());
    // The hot word is asked for even though the subject request fails.
    EXPECT_TRUE(waitFor([] { return requestCount("video.hotsearch") == 1; }));

    // Clears the failure and the counted requests alike. That is why a count of 1 after the tap,
    // for both requests, means that each was sent once more.
    server().reset();
    ui::test::tap(reload);
    EXPECT_TRUE(waitFor([&] { return home->pages().size() == 3; }));
    EXPECT_EQ(requestCount("supersubject.getheaderbyalias"), 1);
    EXPECT_TRUE(waitFor([] { return requestCount("video.hotsearch") == 1; }));
}

TEST_F(KXVideoListTest, TheStripShowsTheHotWordAndOpensTheSearchWithIt)
{
    openHome();
    // The hot word comes by its own request, so built pages do not mean that it is there yet.
    ASSERT_TRUE(waitFor([&] { return home->hotWordLabel()->text() == "绝杀 集锦"; }));
    EXPECT_EQ(home->searchKeyword(), "绝杀 集锦");
    ui::test::tap(home->searchBarBGButton());
    auto *search = waitForTop<KXVideoSearchVC>();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->hotSearchWords(), "绝杀 集锦");
}

TEST_F(KXVideoListTest, TheStripTappedBeforeTheHotWordCameOpensTheSearchWithNone)
{
    // Far longer than the test lasts, so the tap surely comes before the reply. The delay is taken
    // back at the end because the server is shared between tests.
    server().setDelay("video.hotsearch", 30000);
    openHome(false);
    ui::test::tap(home->searchBarBGButton());
    auto *search = waitForTop<KXVideoSearchVC>();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->hotSearchWords(), "");
    server().setDelay("video.hotsearch", 0);
}

TEST_F(KXVideoListTest, AHotWordThatIsNoTextLeavesTheLabelEmpty)
{
    answer("video.hotsearch", {{"code", 200}, {"data", QJsonArray{"x"}}});
    openHome();
    ASSERT_TRUE(waitFor([] { return requestCount("video.hotsearch") == 1; }));
    // The count only shows that the server was asked; the short run lets the reply reach the home
    // before the label is read.
    ui::test::runFor(50);
    EXPECT_EQ(home->hotWordLabel()->text(), "");
    EXPECT_EQ(home->searchKeyword(), "");
}

TEST_F(KXVideoListTest, TheHomeIsMadeByItsRegisteredName)
{
    // The class is made from its name as text, so a renamed or unregistered class would still
    // compile and show up only here.
    std::unique_ptr<ui::ViewController> made = fnd::ClassRegistry::create<ui::ViewController>("KXVideoList");
    EXPECT_TRUE(dynamic_cast<KXVideoList *>(made.get()));
}

} // namespace
} // namespace videoliststest

namespace videoliststest {
namespace {

TEST_F(KXVideoListTest, AThemeSwitchRecoloursTheStripAndThePostRows)
{
    openHome();
    VideoListCell row;
    row.setData(KXVideoListModelData::createWithDictionary(QVariantMap{{"title", "绝杀"}}));
    // Read before the switch, because a colour key is answered for the theme in force at that
    // moment.
    const QColor dayTitle = KXAppEngine::colorForColorKey("T3");
    theme->switchToTheme(KXThemeTypeNight);
    // The row stands in no table and nothing passes the change on to it, so the test calls it
    // directly.
    row.viewSwitchTheme();
    home->viewSwitchTheme();
    const QColor nightStrip = KXAppEngine::colorForColorKey("B10");
    EXPECT_EQ(home->bgImageView()->backgroundColor(), nightStrip);
    EXPECT_EQ(home->segmentView()->backgroundColor(), KXAppEngine::colorForColorKey("B2"));
    const QColor nightTitle = KXAppEngine::colorForColorKey("T3");
    // If both themes had the same title colour, the check below would pass even for a row that was
    // never recoloured.
    ASSERT_NE(nightTitle, dayTitle) << "the night table has its own title colour";
    // The colour is part of the attributed text itself, so the text's attributes have to change
    // with the theme and not just the label.
    EXPECT_EQ(row.titleLabel()->attributedText().attributesAt(0).foregroundColor, nightTitle);
    theme->switchToTheme(KXThemeTypeDay);
}

} // namespace
} // namespace videoliststest
