// The guide tab's video entry: it opens the video home by its native-view
// name, whose strip opens the search, whose album grid opens a subject page
// and whose offline key opens the offline videos.
#include "journeys/JourneyFixture.h"

#include "video/KXDownloadList.h"
#include "video/KXVideoList.h"
#include "video/KXVideoListItemCell.h"
#include "video/KXVideoSearchVC.h"
#include "video/VideoListController.h"

#include "core/KXAppEngine.h"
#include "core/YJTabBarViewController.h"

#include "ui/controllers/NavigationController.h"
#include "ui/scroll/ScrollView.h"
#include "ui/table/TableView.h"
#include "ui/testing/ViewFinder.h"

namespace {

// One zero-based index serves both openTab and viewControllers().at, so the two calls must agree
// on the order of the tabs.
constexpr size_t kVideoHomeGuideTab = 1;
constexpr int kVideoHomeWaitMs = 20000;

class VideoHomeJourney : public JourneyFixture {
protected:
    static YJTabBarViewController *tabs()
    {
        return dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController());
    }
    // The guide tab's video entry, scrolled into view (again when the grid
    // was built anew meanwhile) and tapped; the home once its pages are up.
    static KXVideoList *openHome()
    {
        if (!openTab(kVideoHomeGuideTab))
            return nullptr;
        const QString caption = QStringLiteral("视频");
        // The result is dropped because the tapText below fails by itself when the caption is not
        // on screen, and openHome then returns nullptr.
        waitUntil(
            [&] {
                ui::ViewController *guide = tabs()->viewControllers().at(kVideoHomeGuideTab);
                // The guide's view is searched only once it is loaded; until then the lookup gives
                // null and the poll tries again.
                ui::View *entry = guide->isViewLoaded() ? ui::test::findViewWithText(guide->view(), caption) : nullptr;
                if (!entry)
                    return false;
                // Climbs from the entry to its nearest enclosing scroll view and stops there, so
                // scroll views further out keep their offset.
                for (ui::View *v = entry->superview(); v; v = v->superview()) {
                    if (auto *scroll = dynamic_cast<ui::ScrollView *>(v)) {
                        // The entry's bounds are in its own coordinates and must be converted to
                        // those of the scroll view. Without animation the new offset applies
                        // before the caption is looked up again.
                        scroll->scrollRectToVisible(entry->convertRectToView(entry->bounds(), scroll), false);
                        break;
                    }
                }
                // The entry pointer is not used after this pause, since a rebuilt grid may have
                // replaced the view; find looks the caption up afresh.
                settle(100);
                return find(caption) != nullptr;
            },
            kVideoHomeWaitMs);
        if (!tapText(caption))
            return nullptr;
        auto *home = waitForScreen<KXVideoList>(kVideoHomeWaitMs);
        // A timeout here still returns the home, so the caller has to check the number of pages
        // itself.
        if (home)
            waitUntil([&] { return home->pages().size() == 3; }, kVideoHomeWaitMs);
        return home;
    }
    // Pops one screen, so the target must lie directly beneath the top one. A timeout is not
    // reported here and shows up in the steps that follow.
    static void back(ui::ViewController *to)
    {
        to->navigationController()->popViewControllerAnimated(false);
        waitUntil([&] { return topViewController() == to; }, kVideoHomeWaitMs);
    }
};

TEST_F(VideoHomeJourney, TheGuideEntryOpensTheHomeAndItsSearchSubjectsAndOfflineVideos)
{
    KXVideoList *home = openHome();
    ASSERT_NE(home, nullptr) << "the entry's native view names the video home";
    ASSERT_EQ(home->pages().size(), 3u);
    EXPECT_TRUE(waitUntil([&] { return home->searchKeyword() == "绝杀 集锦"; }, kVideoHomeWaitMs));

    tap(home->searchBarBGButton());
    auto *search = waitForScreen<KXVideoSearchVC>(kVideoHomeWaitMs);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->hotSearchWords(), "绝杀 集锦");
    back(home);

    ASSERT_TRUE(tapText(QStringLiteral("专辑")));
    KXVideoListTableViewVC *albums = home->pages()[1];
    ASSERT_TRUE(waitUntil([&] { return albums->tableVC()->dataArray().size() == 3; }, kVideoHomeWaitMs));
    // The offset equals the album page's left edge only when the strip has come to rest on it. A
    // tap during the slide could land on another page.
    ASSERT_TRUE(waitUntil([&] { return home->tableScrollView()->contentOffset().x == albums->view()->frame().x(); },
                          kVideoHomeWaitMs));
    KXVideoListItemCell *row = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The layout pass lets the table build its rows before one is asked for. A null cell
            // keeps the poll going, and the assignment in the condition leaves the found row for
            // the tap below.
            albums->tableVC()->tableView()->layoutIfNeeded();
            return (row = dynamic_cast<KXVideoListItemCell *>(
                        albums->tableVC()->tableView()->cellForRow(ui::IndexPath::forRow(0, 0))));
        },
        kVideoHomeWaitMs));
    tap(row->itemArray()[0]->bgButton());
    auto *subject = waitForScreen<VideoListController>(kVideoHomeWaitMs);
    ASSERT_NE(subject, nullptr);
    EXPECT_TRUE(waitUntil([&] { return subject->nickname() == "上单集锦"; }, kVideoHomeWaitMs));
    back(home);

    ASSERT_FALSE(home->downloadButton()->isHidden()) << "the sample configuration turns the key on";
    // The bar takes the home's items back at its next layout.
    ASSERT_TRUE(waitUntil([&] { return home->downloadButton()->window() != nullptr; }, kVideoHomeWaitMs));
    tap(home->downloadButton());
    EXPECT_NE(waitForScreen<KXDownloadList>(kVideoHomeWaitMs), nullptr);
}

} // namespace
