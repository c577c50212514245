/*
 * Drives a paged title container with simulated taps and pans, and checks that the page on screen,
 * the container's index and the title bar's index stay in step. The fixture builds three pages and
 * a container afresh for each test, makes the container the window's root and lays it out before
 * the body runs. The tap and swipe helpers lay the window out again before they return, so a test
 * can compare straight away. Other tests cover title and screen lists of unequal length, and a
 * page created by its class name.
 */
#include "ThemedWindowFixture.h"

#include "widgets/KXPageContent.h"
#include "widgets/KXTitleSegmentVC.h"
#include "widgets/TitleItemCell.h"
#include "widgets/TitleSegmentView.h"

#include "foundation/ClassRegistry.h"
#include "ui/controllers/PageScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <memory>

namespace {

class KXTitleSegmentVCTest : public ThemedWindowFixture {
protected:
    void SetUp() override
    {
        ThemedWindowFixture::SetUp();
        host.show();
        for (int i = 0; i < 3; ++i)
            pages.push_back(new KXPageContent());
        container = new KXTitleSegmentVC({"推荐", "视频", "赛事"}, pages);
        window->setRootViewController(container);
        window->layoutIfNeeded();
    }

    ui::ViewController *shown() const
    {
        // An empty pager gives null here, so a comparison fails with a message instead of reading
        // the front of an empty list.
        const auto now = container->pageViewController()->viewControllers();
        return now.empty() ? nullptr : now.front();
    }
    void tapTitle(int index)
    {
        // The bar is laid out first so that the cell for this index is there to be looked up and
        // tapped.
        container->titleView()->layoutIfNeeded();
        ui::test::tap(container->titleView()->myCollectionView()->cellForItem(ui::IndexPath::forItem(index, 0)));
        window->layoutIfNeeded();
    }
    void swipe(double fromX, double toX, double seconds)
    {
        ui::test::pan(window, {fromX, 300}, {toX, 300}, seconds);
        ui::PageScrollView *scroll = container->pageScrollView();
        // Lifting the finger may leave the pages gliding to rest. Comparing earlier could catch
        // the old page or a half-way state.
        ui::test::runUntil([&] { return !scroll->isDecelerating() && !scroll->isScrollAnimating(); });
        window->layoutIfNeeded();
    }

    std::vector<ui::ViewController *> pages;
    KXTitleSegmentVC *container = nullptr;
};

} // namespace

TEST_F(KXTitleSegmentVCTest, ATitleTapShowsItsPageAndASwipeSelectsItsTitle)
{
    EXPECT_EQ(shown(), pages[0]);
    EXPECT_EQ(container->titleView()->frame().height(), 40);
    EXPECT_EQ(container->pageViewController()->view()->frame().y(), 40);
    ui::PageViewController &pager = *container->pageViewController();
    EXPECT_EQ(container->pageViewControllerBefore(pager, pages[0]), nullptr) << "no page before the first";

    tapTitle(2);
    EXPECT_EQ(shown(), pages[2]) << "at once";
    EXPECT_EQ(container->selectedIndex(), 2);
    EXPECT_EQ(container->pageViewControllerAfter(pager, pages[2]), nullptr) << "no page after the last";

    // The finger moves 260 points to the right, which pulls in the page before: index 2 becomes 1.
    swipe(60, 320, 1.5);
    EXPECT_EQ(shown(), pages[1]);
    EXPECT_EQ(container->selectedIndex(), 1);
    EXPECT_EQ(container->titleView()->selectedIndex(), 1) << "the second title";

    // Only 50 points to the left in two seconds, towards page 2 but too short and slow to turn the
    // page.
    swipe(200, 150, 2.0);
    EXPECT_EQ(shown(), pages[1]) << "a swipe given up keeps the page";
    EXPECT_EQ(container->selectedIndex(), 1);
    EXPECT_EQ(container->titleView()->selectedIndex(), 1);
}

TEST_F(KXTitleSegmentVCTest, TitlesAndScreensPairUpToTheShorterList)
{
    auto *lone = new KXPageContent();
    auto shortList =
        std::make_unique<KXTitleSegmentVC>(QStringList{"一", "二", "三"}, std::vector<ui::ViewController *>{lone});
    EXPECT_EQ(shortList->titleArr(), QStringList{"一"});
    EXPECT_EQ(shortList->controllerArr().size(), 1u);
    ui::PageViewController &pager = *shortList->pageViewController();
    EXPECT_EQ(shortList->pageViewControllerAfter(pager, lone), nullptr);

    auto empty = std::make_unique<KXTitleSegmentVC>(QStringList{"一"}, std::vector<ui::ViewController *>{});
    EXPECT_TRUE(empty->pageViewController()->viewControllers().empty()) << "an empty pager, no crash";
}

TEST_F(KXTitleSegmentVCTest, APageContentIsMadeByClassNameAndShowsOneLabel)
{
    const auto made = fnd::ClassRegistry::create<ui::ViewController>("KXPageContent");
    auto *page = qobject_cast<KXPageContent *>(made.get());
    ASSERT_TRUE(page);
    // The view gets its size before the label is made, and the label is then expected to fill
    // exactly that size.
    page->view()->setFrame(ui::Rect(0, 0, 200, 100));
    page->initLabelWithContentStr("内容");
    ASSERT_TRUE(page->label());
    EXPECT_EQ(page->label()->text(), "内容");
    EXPECT_EQ(page->label()->frame(), ui::Rect(0, 0, 200, 100));
    EXPECT_EQ(page->label()->backgroundColor(), QColor(Qt::red));
}
