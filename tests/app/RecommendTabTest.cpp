// The recommendation root as the running application shows it: the first
// MainFrame entry makes it the start screen, with a page per tag of tag.list,
// the banners of ad.list and the search behind its bar button; and a tab
// list naming the older community root shows that root as a tab.
#include "CommunityTabFixture.h"

#include "../platform/analytics/RecordedEvents.h"

#include "community/CommunityScreens.h"
#include "community/VZDynamicRootVC.h"
#include "community/VZRecommendListRoot.h"
#include "community/VZRecommendListVC.h"
#include "community/ZVSearchFeedsVC.h"
#include "core/KXModelTableViewController.h"
#include "core/KXThemeWindow.h"
#include "core/YJTabBarButton.h"
#include "core/YJTableView.h"
#include "core/kxyjtabbar.h"
#include "post/PostScreens.h"
#include "post/header/PostHeaderScreens.h"
#include "widgets/KXScrollSegment.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/testing/TouchInput.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

// Launches the whole application through its delegate and checks the screens its tab list makes,
// once with the real bundle and once with a copy whose third tab names another class. The bundle
// path is shared by the process, so a test that swaps it must do so before the launch, and
// TearDown puts the saved path back. After the launch the tests take screens from the tab bar and
// wait with runUntil for whatever a server reply or the event loop brings. Taps are sent only once
// the tapped view is in a window.
class RecommendTabTest : public CommunityTabFixture {
protected:
    RecommendTabTest() : CommunityTabFixture("recommend-test") {}

    void SetUp() override
    {
        CommunityTabFixture::SetUp();
        m_bundle = fnd::Bundle::path();
    }
    void TearDown() override
    {
        // The base class goes first, while the path may still point at the temporary copy. The
        // colour configuration is then loaded once more from the real bundle, so the next test
        // does not keep values read through the copy.
        CommunityTabFixture::TearDown();
        if (fnd::Bundle::path() != m_bundle) {
            fnd::Bundle::setPath(m_bundle);
            KXAppEngine::loadColorConfigDic();
        }
    }

    // The bundle with the third tab's class replaced: every entry links to
    // the real one but the system configuration, a changed copy.
    void useThirdTab(const QString &className)
    {
        const QDir real(m_bundle);
        for (const QString &entry : real.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry != "SystemConfiguration.plist")
                ASSERT_TRUE(QFile::link(real.filePath(entry), m_variant.filePath(entry))) << entry.toStdString();
        // An unreadable file becomes an empty map and so an empty tab list, which the size check
        // below reports before index 2 is touched.
        QVariantMap system = fnd::PropertyList::readFile(real.filePath("SystemConfiguration.plist")).value_or(QVariant()).toMap();
        QVariantList tabs = system.value("MainFrame").toList();
        ASSERT_GE(tabs.size(), 3);
        // QVariant hands out copies, so the changed entry has to be put back into the list, and
        // the list into the map, before the file is written.
        QVariantMap third = tabs[2].toMap();
        third["class"] = className;
        tabs[2] = third;
        system["MainFrame"] = tabs;
        ASSERT_TRUE(fnd::PropertyList::writeFile(m_variant.filePath("SystemConfiguration.plist"), system,
                                                 fnd::PropertyList::Format::Xml));
        // Comes last, when the copy is complete. From here until TearDown, bundle lookups go to
        // the temporary directory.
        fnd::Bundle::setPath(m_variant.path());
    }

    QString m_bundle;
    // Deleted with the fixture object, which is after TearDown has pointed the bundle back at the
    // real directory.
    QTemporaryDir m_variant;
};

TEST_F(RecommendTabTest, TheAppStartsOnTheRecommendationRootWithItsTagsBannersAndSearch)
{
    delegate.applicationDidFinishLaunchingWithOptions(application(), {});
    ASSERT_NE(tabBar(), nullptr);
    auto *recommend = dynamic_cast<VZRecommendListRoot *>(tabBar()->viewControllers().at(0));
    ASSERT_NE(recommend, nullptr) << "the 推荐 entry makes the recommendation root";
    EXPECT_EQ(tabBar()->selectedIndex(), 0);
    // The root exists right after the launch, but its pages need the server's tags, hence the
    // wait. Three pages stand for the tags 0, 5 and 7, compared below in page order.
    ASSERT_TRUE(ui::test::runUntil([recommend] { return recommend->tableViews().size() == 3; }, 30000));
    EXPECT_EQ(recommend->title(), VZRecommendListRoot::TitleFormat.arg(KXAppEngine::stringForSystemKey("APP_FULL_NAME")));
    QStringList tags;
    for (const auto &page : recommend->tableViews())
        tags << page->tagID();
    EXPECT_EQ(tags, QStringList({"0", "5", "7"}));
    ASSERT_TRUE(ui::test::runUntil(
        [recommend] {
            // One page without banners is enough to go on waiting, since each page fills its own
            // array.
            for (const auto &page : recommend->tableViews())
                if (page->bannerArray().empty())
                    return false;
            return true;
        },
        30000))
        << "the banners of topic_top on every page";
    EXPECT_NE(recommend->bannerLoop(), nullptr);

    // The tab bar shows the root's search item; it pushes the search.
    ASSERT_TRUE(recommend->leftBtn());
    // Compares the item objects themselves, so a similar button made by another screen would not
    // pass.
    ASSERT_TRUE(ui::test::runUntil(
        [recommend] {
            for (const auto &item : tabBar()->navigationItem()->leftBarButtonItems())
                if (item == recommend->leftBtn())
                    return true;
            return false;
        },
        15000));
    ui::View *search = recommend->leftBtn()->customView();
    ASSERT_TRUE(ui::test::runUntil([search] { return search->window() != nullptr; }, 15000));
    ui::test::tap(search);
    ASSERT_TRUE(ui::test::runUntil([] { return dynamic_cast<ZVSearchFeedsVC *>(navigation()->topViewController()); },
                                   15000));
    EXPECT_TRUE(analyticstest::recordedEvents().contains("recommend_search"));
    EXPECT_FALSE(search->isUserInteractionEnabled()) << "the shown button rests while the search is pushed";
    // The bar belongs to the navigation controller and outlives the search screen. The same
    // pointer therefore shows the search's background now and the usual one again after the pop.
    ui::NavigationBar *bar = navigation()->navigationBar();
    EXPECT_EQ(bar->backgroundImageForBarMetrics(ui::NavigationBar::BarMetrics::Default),
              ui::Image(KXAppEngine::imageForColorKey("B10")))
        << "the search's bar";
    navigation()->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([] { return navigation()->viewControllers().size() == 1; }, 15000));
    EXPECT_EQ(bar->backgroundImageForBarMetrics(ui::NavigationBar::BarMetrics::Default), ui::imageNamed("顶部"));
    // The button may be enabled again later than the controller stack shrinks, so this is waited
    // for and not read at once.
    EXPECT_TRUE(ui::test::runUntil([search] { return search->isUserInteractionEnabled(); }, 15000));
}

TEST_F(RecommendTabTest, ATabListNamingTheOlderRootShowsItAsATab)
{
    // Has to precede the launch, which makes the tab controllers from the MainFrame list.
    useThirdTab(VZDynamicRootVC::ClassName);
    delegate.applicationDidFinishLaunchingWithOptions(application(), {});
    ASSERT_NE(tabBar(), nullptr);
    auto *older = dynamic_cast<VZDynamicRootVC *>(tabBar()->viewControllers().at(2));
    ASSERT_NE(older, nullptr) << "the entry makes the older community root";
    YJTabBarButton *tab = tabBar()->tableBar()->tabBarItems().at(2);
    ASSERT_TRUE(ui::test::runUntil([this, tab] { return windowRoot() == navigation() && tab->window(); }, 15000));
    ui::test::tap(tab);
    ASSERT_TRUE(ui::test::runUntil([] { return tabBar()->selectedIndex() == 2; }, 15000));
    // The order of the conditions matters: the table controller is asked for only once the view is
    // loaded, and for its rows only once it exists.
    ASSERT_TRUE(ui::test::runUntil(
        [older] { return older->isViewLoaded() && older->tableController() && !older->tableController()->isEmpty(); },
        30000));
    EXPECT_EQ(older->title(), "广场");
    EXPECT_GE(requestsOf("square.list"), 1);
    EXPECT_TRUE(analyticstest::recordedEvents().contains("square"));
    EXPECT_EQ(kxyjtabbar::rightBarButtonItems(older).size(), 2u) << "the publish item for the tab bar";
}

} // namespace
