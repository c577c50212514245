/*
 * Checks a horizontally scrolling bar of segments: how it lays them out, how far a tap scrolls it,
 * and what it tells its delegate. ScrollSegmentSource supplies count, widths and views, and logs
 * selections and state changes. The bar asks for these when it reloads, so build() sets the count
 * first, then reloads and lays out. The logs only grow, which is why a test clears them before the
 * step it wants to look at.
 */
#include "../core/ThemeFixture.h"

#include "widgets/KXScrollSegment.h"

#include "core/kxcolor.h"

#include "ui/Window.h"
#include "ui/testing/TouchInput.h"

#include <limits>
#include <optional>
#include <vector>

namespace {

// Segments of a fixed width (none: the delegate does not answer widths),
// recording what the bar reports.
class ScrollSegmentSource : public KXScrollSegmentDelegate {
public:
    quint64 count = 0;
    // When empty, the call goes to the delegate's base class, whose default turns out to be 45.
    std::optional<double> width = 65;
    std::vector<quint64> reported;
    // Holds view tags, not indexes. The bar numbers its views from 1000, so segment 1 is logged as
    // 1001.
    std::vector<std::pair<int, KXScrollSegmentItemState>> states;

    quint64 numberOfSegmentInKXScrollSegment(KXScrollSegment &) override { return count; }
    ui::View *scrollSegmentViewAtIndex(KXScrollSegment &, quint64) override
    {
        // The frame fits no segment, so a correct one later shows that the bar itself placed the
        // view.
        return new ui::View(ui::Rect(7, 7, 10, 10));
    }
    double scrollSegmentWidthAtIndex(KXScrollSegment &bar, quint64 index) override
    {
        return width ? *width : KXScrollSegmentDelegate::scrollSegmentWidthAtIndex(bar, index);
    }
    void scrollSegmentDidSelectedIndex(KXScrollSegment &, quint64 index) override { reported.push_back(index); }
    void scrollSegmentItemViewChangeToStates(KXScrollSegment &, ui::View *view, KXScrollSegmentItemState state) override
    {
        states.emplace_back(view->tag(), state);
    }
};

class KXScrollSegmentTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        host.show();
        window.makeKeyAndVisible();
        bar = new KXScrollSegment(ui::Rect(0, 0, 320, 42));
        window.addSubview(bar);
        bar->setSegmentDelegate(&source);
    }

    void build(quint64 count)
    {
        source.count = count;
        bar->reloadData();
        window.layoutIfNeeded();
    }
    void tapSegment(quint64 index)
    {
        // The index must be below the count last built, because at() needs an existing view. The
        // tap is a touch on that view, not a call to the bar.
        ui::test::tap(bar->btnsArray().at(index));
        window.layoutIfNeeded();
    }

    ui::Window window{&host};
    ScrollSegmentSource source;
    KXScrollSegment *bar = nullptr;
};

} // namespace

TEST_F(KXScrollSegmentTest, ATapScrollsOneSegmentTowardsTheMove)
{
    struct Step {
        quint64 tap;
        double offset;
    };
    struct Case {
        const char *desc;
        quint64 count;
        double content;
        std::vector<Step> steps;
    };
    // Five segments of 65 make 325 in a bar of 320, so the wish to go on by 65 stops at 5. Ten
    // make 650: a tap on 2 moves on by one segment to 65, and a tap on 1 moves back by one to 0.
    const Case cases[] = {
        {"five fit but for 5 points: forward goes to the end", 5, 325, {{3, 5}}},
        {"ten: forward by one, then back to the start", 10, 650, {{2, 65}, {1, 0}}},
    };
    for (const Case &c : cases) {
        // All cases use the same bar, so the selection and offset left by the case before must be
        // cleared prior to the reload.
        bar->setSelectedIndex(0);
        bar->setContentOffset({0, 0});
        build(c.count);
        EXPECT_EQ(bar->contentSize(), ui::Size(c.content, 42)) << c.desc;
        EXPECT_EQ(bar->bgView()->frame(), ui::Rect(0, 0, c.content, 42)) << c.desc;
        // The fifth segment runs from 260 to 325 and is partly inside the 320 points, so it counts
        // as visible.
        EXPECT_EQ(bar->visibleItemsRange(), (KXScrollSegment::Range{0, 5})) << c.desc;
        for (const Step &step : c.steps) {
            tapSegment(step.tap);
            EXPECT_EQ(bar->selectedIndex(), step.tap) << c.desc;
            EXPECT_DOUBLE_EQ(bar->contentOffset().x, step.offset) << c.desc << ", tap " << step.tap;
        }
    }
    // Segment 2 starts after two widths of 65, at 130, and takes the full height of the bar.
    EXPECT_EQ(bar->btnsArray().at(2)->frame(), ui::Rect(130, 0, 65, 42)) << "views fill their stretch";
    EXPECT_EQ(bar->btnsArray().at(2)->tag(), 1002);
}

TEST_F(KXScrollSegmentTest, SelectionIsShownAndReportedOnlyOnChange)
{
    build(4);
    EXPECT_EQ(source.reported, std::vector<quint64>{0}) << "a kept 0 reported once";
    // Every segment is told its state when the bar is built, not just the selected one.
    ASSERT_EQ(source.states.size(), 4u);
    EXPECT_EQ(source.states[0], std::make_pair(1000, KXScrollSegmentItemStateSelected));
    EXPECT_EQ(source.states[1], std::make_pair(1001, KXScrollSegmentItemStateNormal));

    source.states.clear();
    source.reported.clear();
    tapSegment(0);
    EXPECT_TRUE(source.states.empty()) << "a tap on the selected segment does nothing";
    EXPECT_TRUE(source.reported.empty());

    tapSegment(2);
    EXPECT_EQ(source.reported, std::vector<quint64>{2});
    source.reported.clear();
    // A reload keeps the selection. A kept 2 is reported twice where a kept 0 was reported once,
    // so a delegate must cope with the same index coming again.
    bar->reloadData();
    EXPECT_EQ(source.reported, (std::vector<quint64>{2, 2})) << "a kept 2: once restored, once at the end";
    EXPECT_EQ(bar->selectedIndex(), 2u);

    source.reported.clear();
    // With four segments there is no index 9. The value is stored as given, but no selection is
    // reported.
    bar->setSelectedIndex(9);
    EXPECT_EQ(bar->selectedIndex(), 9u) << "kept beyond the segments";
    EXPECT_TRUE(source.reported.empty());
}

TEST_F(KXScrollSegmentTest, ClearingAndDefaults)
{
    // Before anything is built, the start is the largest quint64 and the length 0, so a caller
    // must test the length before using the start as an index.
    EXPECT_EQ(bar->visibleItemsRange(), (KXScrollSegment::Range{std::numeric_limits<quint64>::max(), 0}));
    source.width.reset();
    build(3);
    ASSERT_TRUE(bar->widths());
    EXPECT_EQ(*bar->widths(), (std::vector<float>{45, 45, 45})) << "45 without the method";
    EXPECT_EQ(bar->contentSize().width, 135);
    ASSERT_TRUE(bar->cursorView());
    EXPECT_EQ(bar->cursorView()->backgroundColor(), kxcolor::kx_colorWithHexString("5c9df5"));
    // The bar hands out the cursor view but has not put it in any view.
    EXPECT_EQ(bar->cursorView()->superview(), nullptr);

    ui::View *cursor = bar->cursorView();
    // Clearing drops the segments and their widths, while the cursor view survives as the same
    // object.
    bar->clear();
    EXPECT_TRUE(bar->btnsArray().empty());
    EXPECT_FALSE(bar->widths());
    EXPECT_EQ(bar->cursorView(), cursor) << "made once";

    // Without a delegate a reload has to end with no segments and the selection still at 0.
    KXScrollSegment plain(ui::Rect(0, 0, 320, 42));
    plain.reloadData();
    EXPECT_EQ(plain.selectedIndex(), 0u);
    EXPECT_TRUE(plain.btnsArray().empty());
}
