// The guide tab's wallpaper and ringtone entries: each opens its section,
// titled by the server's tags, with the first tag's wallpapers or ringtones;
// a ringtone's first tap downloads and plays it.
#include "journeys/JourneyFixture.h"

#include "guide/AllRingViewController.h"
#include "guide/KXPaperListVC.h"
#include "guide/KXRingListVC.h"
#include "guide/RingCell.h"
#include "guide/VZStrategyRootVC.h"
#include "guide/WallPaperViewController.h"

#include "core/KXAppEngine.h"
#include "core/YJTabBarViewController.h"
#include "im/KXAudioManager.h"
#include "widgets/KXTitleSegmentVC.h"

#include "ui/controls/Button.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/ViewFinder.h"

namespace {

// Opens two entries of the guide tab and checks the section behind each. openEntry scrolls an
// entry into view and taps it, segmentOf then takes the opened screen's first child as its titled
// segment, and the segment's first controller holds the list whose items are counted. The ringtone
// test goes on to playback through the shared audio manager and stops it at the end.
constexpr size_t kSurroundJourneyTab = 1;

class SurroundJourney : public JourneyFixture {
protected:
    static YJTabBarViewController *tabs()
    {
        return dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController());
    }
    // The guide tab, scrolled until the entry is in view, and the entry tapped.
    static bool openEntry(const QString &caption)
    {
        if (!openTab(kSurroundJourneyTab))
            return false;
        // Below the fold: found in the grid, shown or not, and scrolled into
        // view; again if the grid was built anew (its data arrived) meanwhile.
        ui::View *entry = nullptr;
        // The result is not read here: entry is assigned afresh on each poll, and its last value
        // decides what happens below.
        waitUntil(
            [&] {
                ui::ViewController *guide = tabs()->viewControllers().at(kSurroundJourneyTab);
                // A guide whose view is not loaded yet counts as not found, and the next poll
                // tries again.
                entry = guide->isViewLoaded() ? ui::test::findViewWithText(guide->view(), caption) : nullptr;
                if (!entry)
                    return false;
                // Stops at the nearest enclosing scroll view, so scroll views further out are not
                // moved.
                for (ui::View *v = entry->superview(); v; v = v->superview()) {
                    if (auto *scroll = dynamic_cast<ui::ScrollView *>(v)) {
                        // The entry's bounds are in its own coordinates and have to be converted
                        // first. An 80 by 80 entry lying 900 down the scroll view must ask for y
                        // 900, not for y 0.
                        scroll->scrollRectToVisible(entry->convertRectToView(entry->bounds(), scroll), false);
                        break;
                    }
                }
                settle(100);
                // Unlike the search above, this one has to find the caption after the scroll
                // before the wait ends, so that tapText has something to tap.
                return find(caption) != nullptr;
            },
            10000);
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value; the
        // failure is recorded here and false lets the caller stop.
        EXPECT_NE(entry, nullptr) << caption.toStdString();
        if (!entry)
            return false;
        return tapText(caption);
    }
    static KXTitleSegmentVC *segmentOf(ui::ViewController *screen)
    {
        // The child may be added after the screen appears. A timeout, or a first child of another
        // type, gives null, which both tests assert against.
        waitUntil([&] { return !screen->childViewControllers().empty(); }, 10000);
        return screen->childViewControllers().empty()
                   ? nullptr
                   : dynamic_cast<KXTitleSegmentVC *>(screen->childViewControllers().front());
    }
};

TEST_F(SurroundJourney, TheWallpaperEntryOpensTheTaggedGrids)
{
    ASSERT_TRUE(openEntry(QStringLiteral("壁纸")));
    auto *screen = waitForScreen<WallPaperViewController>();
    ASSERT_NE(screen, nullptr) << "the entry's template names the wallpaper screen";
    KXTitleSegmentVC *segment = segmentOf(screen);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->titleArr(), QStringList({"活动壁纸", "英雄壁纸"}));
    auto *grid = dynamic_cast<KXPaperListVC *>(segment->controllerArr().front());
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(waitUntil([&] { return grid->paperCollectionView()->dataArray().size() == 15; }, 10000));
}

TEST_F(SurroundJourney, TheRingtoneEntryListsRingtonesThatPlayOnTheirFirstTap)
{
    ASSERT_TRUE(openEntry(QStringLiteral("铃声")));
    auto *screen = waitForScreen<AllRingViewController>();
    ASSERT_NE(screen, nullptr) << "the entry's template names the ringtone screen";
    KXTitleSegmentVC *segment = segmentOf(screen);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->titleArr(), QStringList({"英雄语音", "游戏音乐"}));
    auto *list = dynamic_cast<KXRingListVC *>(segment->controllerArr().front());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->ringTabel()->dataArray().size() == 15; }, 10000));
    // Lays the table out with the data that has just arrived, so that cellForRow has a cell to
    // return for the first row.
    list->ringTabel()->layoutIfNeeded();
    auto *row = dynamic_cast<RingCell *>(list->ringTabel()->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(row, nullptr);
    tap(row->ringPlayButton());
    // The tap starts a download before any sound, hence a longer wait than for the lists.
    EXPECT_TRUE(waitUntil([&] { return KXAudioManager::sharedInstance().isPlay(); }, 20000)) << "it plays";
    // The audio manager is shared and outlives this test, so playback is stopped rather than left
    // running into the next journey.
    KXAudioManager::sharedInstance().stopPlay();
}

} // namespace
