#include "ControlsTestSupport.h"

#include "ui/controls/ImageView.h"
#include "ui/controls/PageControl.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

using namespace ui;
using controls_test::EventLog;

namespace {

class PageControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pages->setNumberOfPages(5);
        pages->setCurrentPage(2);
        pages->layoutIfNeeded();
    }
    controls_test::ScreenFixture screen;
    PageControl *pages = screen.add(new PageControl(Rect(0, 100, 375, 37)));
};

TEST_F(PageControlTest, ATapEitherSideOfTheCurrentDotMovesOnePage)
{
    struct Case {
        const char *desc;
        int from;
        double x;
        int to;
        int changes;
    };
    const Case cases[] = {
        {"right of the current dot", 2, 300, 3, 1},
        {"left of the current dot", 2, 20, 1, 1},
        {"left of the first page", 0, 20, 0, 0},
        {"right of the last page", 4, 370, 4, 0},
    };
    for (const Case &c : cases) {
        pages->setCurrentPage(c.from);
        EventLog log(*pages);
        test::tap(pages, Point(c.x, 18));
        EXPECT_EQ(pages->currentPage(), c.to) << c.desc;
        EXPECT_EQ(log.events.count("value"), c.changes) << c.desc;
        pages->removeTargets(nullptr);
    }
}

TEST_F(PageControlTest, DotsAreSubviewsInPageOrderWithTheCurrentOneTinted)
{
    pages->setPageIndicatorTintColor(Qt::gray);
    pages->setCurrentPageIndicatorTintColor(Qt::red);
    ASSERT_EQ(pages->subviews().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pages->subviews()[size_t(i)]->backgroundColor(), i == 2 ? QColor(Qt::red) : QColor(Qt::gray)) << i;
    // Centred: 5 dots of 7 with 9 between are 71 wide.
    EXPECT_DOUBLE_EQ(pages->subviews()[0]->frame().x(), (375 - 71) / 2.0);
    const QImage image = screen.screen();
    const Rect current = pages->subviews()[2]->frame();
    EXPECT_EQ(image.pixelColor(int(current.midX()), 100 + int(current.midY())), QColor(Qt::red));
}

TEST_F(PageControlTest, OnePageShowsNoDotWhenHidingForASinglePage)
{
    pages->setNumberOfPages(1);
    EXPECT_EQ(pages->currentPage(), 0);
    EXPECT_FALSE(pages->subviews()[0]->isHidden());
    pages->setHidesForSinglePage(true);
    EXPECT_TRUE(pages->subviews()[0]->isHidden());
    pages->setNumberOfPages(2);
    EXPECT_FALSE(pages->subviews()[0]->isHidden());
}

TEST(PageControlPinningTest, APageSetBeforeThePagesIsPinnedWhenTheyCome)
{
    PageControl early;
    early.setCurrentPage(1);
    early.setNumberOfPages(3);
    EXPECT_EQ(early.currentPage(), 1);
    early.setNumberOfPages(1);
    EXPECT_EQ(early.currentPage(), 0);
    early.setCurrentPage(7);
    EXPECT_EQ(early.currentPage(), 0);
}

TEST_F(PageControlTest, IndicatorImagesReplaceTheRoundDots)
{
    const Image dot = Image::filled(Qt::green, {10, 10});
    const Image current = Image::filled(Qt::blue, {12, 12});
    pages->setPageIndicatorImage(dot);
    pages->setCurrentPageIndicatorImage(current);
    pages->layoutIfNeeded();
    auto *dot0 = dynamic_cast<ImageView *>(pages->subviews()[0]);
    auto *dot2 = dynamic_cast<ImageView *>(pages->subviews()[2]);
    ASSERT_TRUE(dot0 && dot2);
    EXPECT_EQ(dot0->image(), dot);
    EXPECT_EQ(dot2->image(), current);
    EXPECT_EQ(dot2->frame().size, Size(12, 12));
}

} // namespace
