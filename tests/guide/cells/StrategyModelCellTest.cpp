// The row of item views: columns placed across the screen (and kept inside
// it), the top from each view, the one separator a list item asks for, the
// corner placement, records shown and hidden per column as rows are reused,
// taps reaching the row's block, and classes that make no view.
#include "guide/GuideScreens.h"
#include "guide/ItemDetailCell.h"
#include "guide/StrategyModelCell.h"
#include "guide/items/BaseItemView.h"
#include "guide/model/KXSuperSubjecAliastListData.h"

#include "core/QStringPrinter.h"
#include "core/ThemeFixture.h"

#include "core/LineView.h"
#include "core/kxconfig.h"
#include "foundation/ClassRegistry.h"
#include "ui/Window.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Builds rows on a host of a given screen size and checks where their item views land, what they
// show and what a tap hands back. makeCell names the item class and then the column count, which
// together make the views; setData later fills the views already there and hides those left
// without a record. The screen size has to be set before makeCell, since the views are placed as
// they are made. Tests read the views back through itemViewArray, and rowLines picks the
// separators out of the content view.
class StrategyModelCellTest : public ThemeFixture {
protected:
    void TearDown() override
    {
        // Leftover views go first, while the theme fixture is still up; the base TearDown comes
        // last.
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    static std::unique_ptr<StrategyModelCell> makeCell(const QString &itemClass, unsigned columns)
    {
        auto cell = std::make_unique<StrategyModelCell>(ui::TableViewCellStyle::Default, QStringLiteral("cell"));
        // The class alone makes no view while the column count is 0; setting the count next makes
        // one view per column, if the class names an item view.
        cell->setItemClass(itemClass);
        cell->setNumOfColumn(columns);
        return cell;
    }
    static StrategyModelCell::Records subjects(int count, int first = 1)
    {
        StrategyModelCell::Records records;
        // The ids run from first up to, but not including, first + count: subjects(7) gives ids 1
        // to 7, so element 6 is the record with id 7.
        for (int i = first; i < first + count; ++i)
            records.push_back(KXSuperSubjecAliastListData::createWithDictionary(
                QVariantMap{{"id", QString::number(i)}, {"name", QStringLiteral("专题%1").arg(i)}}));
        return records;
    }
    // The separators the row itself holds (item views keep their own lines inside them).
    static std::vector<LineView *> rowLines(StrategyModelCell &cell)
    {
        std::vector<LineView *> lines;
        for (ui::View *child : cell.contentView()->subviews())
            if (auto *line = dynamic_cast<LineView *>(child))
                lines.push_back(line);
        return lines;
    }
};

} // namespace

// Column i is expected at 15 + i * (screen - 15) / columns, but no further right than the screen
// width less the view's own width. With four columns at 375 the step is 90, so the last would
// start at 285; a view 165 wide is held at 375 - 165 = 210. The margin of 15 stays the same on
// each screen while the view scales: at 320 it is 165 * 320 / 375 = 140.8 wide, which puts the
// limit at 179.2.
TEST_F(StrategyModelCellTest, ColumnsArePlacedAcrossTheScreenAndKeptInsideIt)
{
    const struct {
        const char *itemClass;
        unsigned columns;
        double screen;
        std::vector<double> xs;
        double y;
    } cases[] = {
        // 165 u wide: the last column moves left where it would pass the edge.
        {"G1_Adapter01", 1, 375, {15}, 15},
        {"G1_Adapter01", 2, 375, {15, 195}, 15},
        {"G1_Adapter01", 3, 375, {15, 135, 210}, 15},
        {"G1_Adapter01", 4, 375, {15, 105, 195, 210}, 15},
        {"G1_Adapter01", 2, 320, {15, 167.5}, 15},
        {"G1_Adapter01", 4, 320, {15, 91.25, 167.5, 179.2}, 15},
        {"G1_Adapter01", 2, 414, {15, 214.5}, 15},
        {"G1_Adapter02", 3, 375, {15, 135, 255}, 15},
        {"G1_Adapter03", 4, 375, {15, 105, 195, 285}, 15},
        {"G1_Adapter04", 1, 375, {15}, 15},
        // As wide as the screen: moved to the left edge.
        {"L1_Adapter01", 1, 375, {0}, 15},
        {"Album_Adapter08", 1, 320, {0}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.itemClass) + " x" + std::to_string(c.columns) + " at " +
                     std::to_string(int(c.screen)));
        host.setScreenSize(ui::Size(c.screen, 667));
        auto cell = makeCell(c.itemClass, c.columns);
        // Asserted rather than expected, because the loop below indexes the array by column and
        // would run past the end of a shorter one.
        ASSERT_EQ(cell->itemViewArray().size(), qsizetype(c.columns));
        for (size_t i = 0; i < c.xs.size(); ++i) {
            ui::View *view = cell->itemViewArray().at(qsizetype(i));
            EXPECT_EQ(view->superview(), cell->contentView());
            EXPECT_NEAR(view->frame().x(), c.xs[i], 1e-9) << "column " << i;
            EXPECT_NEAR(view->frame().y(), c.y, 1e-9) << "column " << i;
            // Checked apart from x, so a view with the right origin but too great a width still
            // fails. The small allowance covers rounding in sums such as 179.2 + 140.8.
            EXPECT_LE(view->frame().maxX(), c.screen + 1e-9) << "column " << i;
        }
    }
}

TEST_F(StrategyModelCellTest, OnlyAListItemGetsTheOneSeparatorUnderTheRow)
{
    host.setScreenSize(ui::Size(375, 667));
    const struct {
        const char *itemClass;
        unsigned columns;
        bool line;
    } cases[] = {
        {"L1_Adapter01", 1, true},
        {"L1_Adapter01", 2, true}, // still one line
        {"G1_Adapter01", 2, false},
        {"G1_Adapter02", 3, false},
        {"Album_Adapter08", 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.itemClass) + " x" + std::to_string(c.columns));
        auto cell = makeCell(c.itemClass, c.columns);
        const auto lines = rowLines(*cell);
        // The expected count depends on the class and not on the number of columns. The assert
        // also guards the call to front() further down.
        ASSERT_EQ(lines.size(), c.line ? 1u : 0u);
        if (!c.line)
            continue;
        const ui::View *item = cell->itemViewArray().front();
        // The line takes the last point of the item's height and runs the full screen width from x
        // 0, even when two items share the row.
        EXPECT_EQ(lines.front()->frame(), ui::Rect(0, item->frame().maxY() - 1, 375, 1));
        // The item's top of 15 plus its height of 48 + 30 = 78 gives a bottom edge of 93, so the
        // line, one point high, starts at 92.
        EXPECT_NEAR(lines.front()->frame().y(), 15 + 48 + 30 - 1, 1e-9);
        EXPECT_EQ(kxconfig::configBackground(lines.front()), "L3");
    }

    // A new class takes the old class's line with its views.
    auto cell = makeCell("L1_Adapter01", 1);
    // The count of 1 is still set, so naming another class is enough to make the views again. The
    // old separator has to go with them, as G1_Adapter02 asks for none.
    cell->setItemClass("G1_Adapter02");
    EXPECT_EQ(cell->itemViewArray().size(), 1) << "remade for the column count already set";
    EXPECT_TRUE(rowLines(*cell).empty());
}

TEST_F(StrategyModelCellTest, WithoutAutoSeparationEveryViewSitsAtTheCorner)
{
    host.setScreenSize(ui::Size(375, 667));
    auto cell = makeCell("G1_Adapter02", 3);
    // The three views were already placed at 15, 135 and 255, so switching this off has to move
    // them back, not just affect later ones.
    cell->setNeedAutoSeparate(false);
    for (ui::View *view : cell->itemViewArray())
        EXPECT_EQ(view->frame().origin, ui::Point());
    // Views made afterwards, too; turning it back on moves nothing.
    cell->setNumOfColumn(4);
    ASSERT_EQ(cell->itemViewArray().size(), 4);
    EXPECT_EQ(cell->itemViewArray().back()->frame().origin, ui::Point());
    cell->setNeedAutoSeparate(true);
    // Placed again, column 1 would sit at 15 + 360 / 4 = 105; the origin shows that the switch
    // does not do this by itself.
    EXPECT_EQ(cell->itemViewArray().at(1)->frame().origin, ui::Point());
}

TEST_F(StrategyModelCellTest, EachColumnShowsItsRecordAndHidesWithoutOne)
{
    host.setScreenSize(ui::Size(375, 667));
    const StrategyModelCell::Records seven = subjects(7);
    auto cell = makeCell("G1_Adapter02", 3);
    // The row gets a frame and a place in a visible window so that the tap at the end can reach an
    // item view.
    cell->setFrame(ui::Rect(0, 0, 375, 144));
    ui::Window window(&host);
    window.setFrame(ui::Rect(0, 0, 375, 667));
    window.makeKeyAndVisible();
    window.addSubview(cell.get());
    host.layoutIfNeeded();
    std::vector<StrategyModelCell::Record> tapped;
    // Set once, before the first setData, so the tap at the end also shows that the block outlasts
    // the reuse of the row.
    cell->setGetItemData([&](const StrategyModelCell::Record &record) { tapped.push_back(record); });

    // Seven items in rows of three, through one reused cell: the last row shows one.
    for (size_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const auto begin = seven.begin() + std::ptrdiff_t(row * 3);
        // The rows start at records 0, 3 and 6, so the last one holds min(3, 7 - 6) = 1. The start
        // stays below seven.size(), which keeps the unsigned subtraction from wrapping.
        const size_t count = std::min<size_t>(3, seven.size() - row * 3);
        const StrategyModelCell::Records items(begin, begin + std::ptrdiff_t(count));
        cell->setData(std::any(items));
        // A row with a single record still has three views: spare columns are hidden, not removed.
        ASSERT_EQ(cell->itemViewArray().size(), 3);
        for (qsizetype i = 0; i < 3; ++i) {
            auto *view = dynamic_cast<BaseItemView *>(cell->itemViewArray().at(i));
            ASSERT_NE(view, nullptr);
            const bool shown = size_t(i) < items.size();
            EXPECT_EQ(view->isHidden(), !shown) << "column " << i;
            if (shown) {
                EXPECT_EQ(view->data(), items[size_t(i)]) << "column " << i;
            }
        }
    }
    // The pointer form of any_cast gives null instead of throwing when the cell holds nothing or
    // another type, so the assert can report it.
    const auto *kept = std::any_cast<StrategyModelCell::Records>(cell->data());
    ASSERT_NE(kept, nullptr) << "the row's list is kept on the cell";
    EXPECT_EQ(kept->size(), 1u);

    // The first view has shown records 0, 3 and 6 in turn, so an item left over from an earlier
    // row would hand back the wrong one here.
    ui::test::tap(cell->itemViewArray().front());
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped.front(), seven[6]);
    // The unique_ptr still owns the cell, and window, declared after it, is destroyed first. The
    // cell is taken out of the window before that happens.
    cell->removeFromSuperview();
}

TEST_F(StrategyModelCellTest, ClassesThatMakeNoViewLeaveTheRowEmpty)
{
    host.setScreenSize(ui::Size(375, 667));
    for (const char *name : {"ItemDetailCell", "NoSuchView", ""}) {
        SCOPED_TRACE(name);
        // The column count is kept although no view comes of it, and setData then has two records
        // and no view to put them in.
        auto cell = makeCell(name, 3);
        EXPECT_TRUE(cell->itemViewArray().empty());
        EXPECT_EQ(cell->numOfColumn(), 3u);
        cell->setData(std::any(subjects(2)));
        EXPECT_TRUE(cell->itemViewArray().empty());
    }
    // No column count yet (a page whose id names no item view): showing a
    // row makes it one, with no view made, so the row stays empty.
    for (const char *name : {"BaseItemView", "G1_Adapter01"}) {
        SCOPED_TRACE(name);
        // G1_Adapter01 does make views when it has a column count, so the empty row here comes
        // from the count of 0 and not from the name.
        auto cell = makeCell(name, 0);
        EXPECT_TRUE(cell->itemViewArray().empty());
        cell->setData(std::any(subjects(1)));
        EXPECT_EQ(cell->numOfColumn(), 1u);
        EXPECT_TRUE(cell->itemViewArray().empty());
    }
}

TEST_F(StrategyModelCellTest, BothRowsAreMadeByName)
{
    // The lookups by name below need the classes registered first.
    ASSERT_TRUE(GuideScreens::registerAll());
    EXPECT_TRUE(fnd::ClassRegistry::isKindOf("ItemDetailCell", "StrategyModelCell"));
    // The pointer comes back as the base type asked for, so the cast on the next line is what
    // shows the actual class.
    const std::unique_ptr<ui::TableViewCell> row = fnd::ClassRegistry::create<ui::TableViewCell>("StrategyModelCell");
    EXPECT_NE(dynamic_cast<StrategyModelCell *>(row.get()), nullptr);
    const std::unique_ptr<StrategyModelCell> detail = fnd::ClassRegistry::create<StrategyModelCell>("ItemDetailCell");
    EXPECT_NE(dynamic_cast<ItemDetailCell *>(detail.get()), nullptr);
    const std::unique_ptr<ui::TableViewCell> album =
        fnd::ClassRegistry::create<ui::TableViewCell>("AlbumDetail_Adapter08");
    EXPECT_NE(album, nullptr);
}
