/*
 * Checks a bar of titled buttons inside a scroll view: its layout on several screens, what a
 * selection marks and how far it scrolls, what a tap reports, and a bar made from titles alone.
 * The fixture shows a host and puts a key window on it, so the bars from make() sit in a window
 * and can be tapped. The screen size is set on the host before a bar is made, because make() takes
 * its width from the screen at that moment. Each test holds its bar in a unique_ptr, so the bar is
 * gone before TearDown deletes the window.
 */
#include "herodb/SegmentView.h"

#include "../core/ThemeFixture.h"

#include "core/kxconfig.h"

#include "ui/Geometry.h"
#include "ui/Window.h"
#include "ui/controls/Button.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The number in each title is its index from 0, which lets a test tell which title landed on which
// button.
QStringList segmentViewTestTitles(int n)
{
    QStringList titles;
    for (int i = 0; i < n; ++i)
        titles << QStringLiteral("标题%1").arg(i);
    return titles;
}

class SegmentViewTest : public ThemeFixture {
protected:
    // The base fixture goes first and the host is shown before the window is built on it.
    void SetUp() override
    {
        ThemeFixture::SetUp();
        host.show();
        window = new ui::Window(&host);
        window->makeKeyAndVisible();
    }
    // The reverse of SetUp: the window goes first, then views nobody owns, then the base fixture.
    void TearDown() override
    {
        delete window;
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }
    // The bar is as wide as the current screen. It is added to the window and also returned as a
    // plain pointer, which the tests take into a unique_ptr.
    SegmentView *make(int n, double height = 41)
    {
        auto *bar = SegmentView::initWithFrame(ui::Rect(0, 0, ui::Screen::bounds().width(), height),
                                               segmentViewTestTitles(n));
        window->addSubview(bar);
        return bar;
    }
    ui::Window *window = nullptr;
};

} // namespace

TEST_F(SegmentViewTest, ButtonsSeparatorsAndTheBottomLineFollowTheScreen)
{
    // Up to five titles share the width evenly. From six on a button is the width over 5.5, so
    // that half a title shows there is more: 375 / 5.5 is about 68.2, and six of them make about
    // 409 points of content.
    const struct {
        const char *desc;
        double screenW, screenH;
        int n;
        double buttonW;
        double designH; // the height separators are sized for
    } cases[] = {
        {"one title: no separator", 375, 667, 1, 375, 667},
        {"three share the width", 375, 667, 3, 125, 667},
        {"five share the width", 320, 568, 5, 64, 568},
        {"six scroll, five and a half show", 375, 667, 6, 375 / 5.5, 667},
        {"seven on a wide screen", 414, 736, 7, 414 / 5.5, 736},
        {"a 480-point screen is sized as 568", 320, 480, 4, 80, 568},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Has to come before make(), which reads the screen width.
        host.setScreenSize(ui::Size(c.screenW, c.screenH));
        const double h = 41;
        std::unique_ptr<SegmentView> bar(make(c.n, h));
        ASSERT_EQ(int(bar->buttonArray().size()), c.n);
        EXPECT_EQ(bar->bgScrollView()->superview(), bar.get());
        EXPECT_EQ(bar->bgScrollView()->frame(), ui::Rect(0, 0, c.screenW, h));
        EXPECT_FALSE(bar->bgScrollView()->showsHorizontalScrollIndicator());
        EXPECT_DOUBLE_EQ(bar->bgScrollView()->contentSize().width, c.buttonW * c.n);
        for (int i = 0; i < c.n; ++i) {
            ui::Button *b = bar->buttonArray()[size_t(i)];
            EXPECT_EQ(b->superview(), bar->bgScrollView());
            // Tags start at 10, so a button's index is its tag less 10; the selection test relies
            // on this.
            EXPECT_EQ(b->tag(), 10 + i);
            EXPECT_NEAR(b->frame().x(), i * c.buttonW, 1e-9);
            EXPECT_NEAR(b->frame().width(), c.buttonW, 1e-9);
            EXPECT_EQ(b->frame().height(), h);
            // A new bar has its first title selected, in the larger font, without a call to
            // setSelectedIndex.
            EXPECT_EQ(b->isSelected(), i == 0);
            EXPECT_EQ(ui::Font::pointSize(b->titleLabel()->font()), i == 0 ? 16 : 14);
            EXPECT_EQ(b->title(ui::ControlStateNormal), QStringLiteral("标题%1").arg(i));
            EXPECT_EQ(kxconfig::configNText(b), "T3");
            EXPECT_EQ(kxconfig::configSText(b), "T5");
        }
        ASSERT_EQ(int(bar->separators().size()), c.n - 1);
        for (int i = 0; i + 1 < c.n; ++i) {
            ui::View *line = bar->separators()[size_t(i)];
            EXPECT_EQ(line->superview(), bar->bgScrollView());
            // A separator ends exactly at the right edge of its button: with three titles on 375
            // points they begin at 124.5 and 249.5. The last button has none.
            EXPECT_NEAR(line->frame().x(), (i + 1) * c.buttonW - 0.5, 1e-9);
            EXPECT_DOUBLE_EQ(line->frame().width(), 0.5);
            // Height and position scale with the design height over 667. At 667 and a bar of 41
            // the line is 10 high and starts at (41 - 11) / 2 = 15; on the 480-point screen it is
            // 10 * 568 / 667, about 8.5 high.
            EXPECT_NEAR(line->frame().height(), 10 * c.designH / 667, 1e-9);
            EXPECT_NEAR(line->frame().y(), (h - 11 * c.designH / 667) / 2, 1e-9);
            EXPECT_EQ(kxconfig::configBackground(line), "L2");
        }
        ASSERT_NE(bar->bottomLine(), nullptr);
        // Being a child of the bar itself, the line stays in place while the titles scroll.
        EXPECT_EQ(bar->bottomLine()->superview(), bar.get()) << "outside the scroll view";
        EXPECT_EQ(bar->bottomLine()->frame(), ui::Rect(0, h - 0.5, c.screenW, 0.5));
        EXPECT_EQ(kxconfig::configBackground(bar->bottomLine()), "L2");
    }
}

TEST_F(SegmentViewTest, SelectingMarksOneButtonAndScrollsItIntoView)
{
    host.setScreenSize(ui::Size(375, 667));
    std::unique_ptr<SegmentView> bar(make(7));
    const double w = 375 / 5.5;
    // The steps run in order on one bar, so each starts from the offset the last one left. To show
    // the sixth of seven titles, its right edge at 6 * 68.18 = 409.1 is brought to 375, an offset
    // of about 34.1.
    const struct {
        int index;
        int selected; // -1: none
        double offsetX;
    } steps[] = {
        {5, 5, 6 * w - 375}, // the sixth comes into view at the right edge
        {6, 6, 7 * w - 375},
        {0, 0, 0},
        {9, -1, 7 * w - 375}, // no button of that index: all deselected, the far end shown
        {-1, -1, 0},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.index);
        bar->setSelectedIndex(s.index);
        // The index is kept as given, even when no button has it, as with 9 and -1.
        EXPECT_EQ(bar->selectedIndex(), s.index);
        for (ui::Button *b : bar->buttonArray()) {
            const bool on = b->tag() - 10 == s.selected;
            EXPECT_EQ(b->isSelected(), on) << b->tag();
            EXPECT_EQ(ui::Font::pointSize(b->titleLabel()->font()), on ? 16 : 14) << b->tag();
        }
        EXPECT_NEAR(bar->bgScrollView()->contentOffset().x, s.offsetX, 1e-6);
    }
}

TEST_F(SegmentViewTest, ATapReportsItsIndexAndChangesNothing)
{
    host.setScreenSize(ui::Size(375, 667));
    std::unique_ptr<SegmentView> bar(make(3));
    ui::test::tap(bar->buttonArray()[1]); // no block yet: nothing happens
    std::vector<int> reported;
    bar->setBtnClick([&](int index) { reported.push_back(index); });
    // Selecting in code must not call the block: the list below has no entry for this call.
    bar->setSelectedIndex(1);
    for (int i : {2, 1, 1, 0})
        ui::test::tap(bar->buttonArray()[size_t(i)]);
    EXPECT_EQ(reported, (std::vector<int>{2, 1, 1, 0})) << "the selected title reports too";
    // A tap reports and leaves the selection alone; the owner has to call setSelectedIndex if the
    // bar is to follow.
    EXPECT_EQ(bar->selectedIndex(), 1);
    EXPECT_TRUE(bar->buttonArray()[1]->isSelected());
    EXPECT_FALSE(bar->buttonArray()[0]->isSelected());
    EXPECT_FALSE(bar->buttonArray()[2]->isSelected());
}

TEST_F(SegmentViewTest, TheTitleOnlyInitialiserAndTheOwnersTitleList)
{
    // This initialiser builds the buttons but gives no frame and leaves titleArray empty. Setting
    // titleArray later stores the list without touching the buttons, so new titles need a new bar.
    std::unique_ptr<SegmentView> bar(SegmentView::initWithTitleArray({"a", "b"}));
    EXPECT_EQ(bar->frame(), ui::Rect());
    ASSERT_EQ(bar->buttonArray().size(), 2u);
    EXPECT_EQ(bar->buttonArray()[1]->title(ui::ControlStateNormal), "b");
    EXPECT_TRUE(bar->titleArray().isEmpty());
    bar->setTitleArray({"x", "y", "z"});
    EXPECT_EQ(bar->titleArray(), QStringList({"x", "y", "z"}));
    EXPECT_EQ(bar->buttonArray().size(), 2u) << "the buttons stay those of creation";
}
