/*
 * Drives a collection view with a flow layout inside a host window and checks frames, reuse of
 * cells and headers, selection, updates and scrolling. A Grid model supplies the titles and
 * optional sizes per section, and records selection events, while the fixture builds the view,
 * counts the cells and section views it creates and looks up frames. A typical test fills a Grid,
 * calls makeGrid, adjusts the layout and compares the result with positions worked out by hand.
 * The model has to be changed before the grid is told of an insert, a delete or a reload, because
 * the grid reads the new counts and titles from it.
 */
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/collection/CollectionView.h"
#include "ui/collection/CollectionViewFlowLayout.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <set>

#include <QStringList>

#include <map>

using namespace ui;

namespace {

// The item comes first and the section second, so item(0, 9) is the first item of section 9.
IndexPath item(int i, int s = 0)
{
    return IndexPath::forItem(i, s);
}

QStringList numbered(const QString &prefix, int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << prefix + QString::number(i);
    return items;
}

// A tile showing its item's title.
class TitleCell : public CollectionViewCell {
public:
    // The selected background gives the tap test a view whose visibility it can watch during a
    // press and after a deselection.
    TitleCell() : label(new Label())
    {
        contentView()->addSubview(label);
        setSelectedBackgroundView(new View());
    }
    Label *label;
};

// A section header or footer showing its kind and section.
class SectionView : public CollectionReusableView {
public:
    SectionView() : label(new Label()) { addSubview(label); }
    Label *label;
};

// A missing key yields nullopt rather than a default value, which is how the delegate methods
// below leave a section to the layout's own setting.
template <class T>
std::optional<T> valueIn(const std::map<int, T> &values, int key)
{
    const auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional<T>(it->second);
}

// Items by title; sizes, spacings and insets by section where set (the
// layout's own values elsewhere); notes what the grid tells.
class Grid : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
public:
    // Starts with one empty section, not with none; tests replace the list or clear it first.
    std::vector<QStringList> sections{QStringList()};
    // Left empty, or returning nullopt for an item, it makes the layout's item size apply.
    std::function<std::optional<Size>(const IndexPath &)> itemSize;
    std::map<int, EdgeInsets> insets;
    std::map<int, double> lineSpacings, itemSpacings;
    std::map<int, Size> headers, footers;
    bool sectionViews = true;
    std::set<IndexPath> unselectable;
    // Entries read "select 0.1", section before item, in the order in which the delegate was
    // called.
    QStringList events;
    // Counts display calls and not distinct items, so an item scrolled away and back counts again.
    int displayed = 0;

    int numberOfSections(CollectionView &) override { return int(sections.size()); }
    int numberOfItems(CollectionView &, int s) override { return int(sections[size_t(s)].size()); }
    CollectionViewCell *cellForItem(CollectionView &grid, const IndexPath &p) override
    {
        // The cast relies on makeGrid registering "tile" with a factory that returns a TitleCell.
        auto *cell = static_cast<TitleCell *>(grid.dequeueReusableCell("tile", p));
        // Set on each request because a dequeued cell may still hold the title of another item.
        cell->label->setText(sections[size_t(p.section)][p.item()]);
        return cell;
    }
    CollectionReusableView *viewForSupplementaryElement(CollectionView &grid, const QString &kind,
                                                        const IndexPath &p) override
    {
        // Returning no view lets a test give a header or footer a size without anything to show in
        // it.
        if (!sectionViews)
            return nullptr;
        auto *view = static_cast<SectionView *>(grid.dequeueReusableSupplementaryView(kind, "section", p));
        view->label->setText(QString("%1 %2").arg(kind).arg(p.section));
        return view;
    }

    std::optional<Size> sizeForItem(CollectionView &, CollectionViewFlowLayout &, const IndexPath &p) override
    {
        return itemSize ? itemSize(p) : std::nullopt;
    }
    std::optional<EdgeInsets> insetForSection(CollectionView &, CollectionViewFlowLayout &, int s) override
    {
        return valueIn(insets, s);
    }
    std::optional<double> minimumLineSpacingForSection(CollectionView &, CollectionViewFlowLayout &, int s) override
    {
        return valueIn(lineSpacings, s);
    }
    std::optional<double> minimumInteritemSpacingForSection(CollectionView &, CollectionViewFlowLayout &,
                                                            int s) override
    {
        return valueIn(itemSpacings, s);
    }
    std::optional<Size> referenceSizeForHeaderInSection(CollectionView &, CollectionViewFlowLayout &, int s) override
    {
        return valueIn(headers, s);
    }
    std::optional<Size> referenceSizeForFooterInSection(CollectionView &, CollectionViewFlowLayout &, int s) override
    {
        return valueIn(footers, s);
    }

    void willDisplayCell(CollectionView &, CollectionViewCell &, const IndexPath &) override { ++displayed; }
    // Refuses only the listed items, so with the set empty each item can be selected.
    bool shouldSelectItem(CollectionView &, const IndexPath &p) override { return !unselectable.count(p); }
    void didSelectItem(CollectionView &, const IndexPath &p) override { note("select", p); }
    void didDeselectItem(CollectionView &, const IndexPath &p) override { note("deselect", p); }

    void note(const QString &what, const IndexPath &p)
    {
        events << QString("%1 %2.%3").arg(what).arg(p.section).arg(p.item());
    }
};

class CollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Animation::setCompleteImmediately(true);
        host.show();
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The model is a local of the test body and is gone by now, while the grid still lives in
        // the window. Both pointers are cleared so that tearing the window down cannot call into
        // it. A test that never called makeGrid has no grid to detach.
        if (grid) {
            grid->setDataSource(nullptr);
            grid->setDelegate(nullptr);
        }
        Animation::setCompleteImmediately(false);
    }

    // A grid of tiles 100 points square, three to a line of a 320-point width.
    CollectionView *makeGrid(Grid &model, const Rect &frame = Rect(0, 0, 320, 480))
    {
        layout = new CollectionViewFlowLayout();
        // Three tiles of 100 and two gaps of 10 fill 320 points exactly, so in tests that keep
        // these values columns start at x 0, 110 and 220, and lines are 110 apart.
        layout->setItemSize({100, 100});
        grid = new CollectionView(frame, layout);
        grid->registerCell("tile", [this](const QString &) {
            // Counts calls to the factory, so a count that stays the same proves that cells came
            // from the reuse pool.
            ++createdCells;
            return new TitleCell();
        });
        for (const QString &kind : {CollectionView::ElementKindSectionHeader, CollectionView::ElementKindSectionFooter})
            grid->registerSupplementaryView(kind, "section", [this](const QString &) {
                ++createdSectionViews;
                return new SectionView();
            });
        // The factories are registered before the model is attached, since the first layout
        // already dequeues cells.
        grid->setDataSource(&model);
        grid->setDelegate(&model);
        window.addSubview(grid);
        grid->layoutIfNeeded();
        return grid;
    }

    Rect frameOf(const IndexPath &p)
    {
        // An unknown item gives an empty Rect, which is what the {} entries in the expectation
        // tables stand for.
        const auto attributes = grid->layoutAttributesForItem(p);
        return attributes ? attributes->frame : Rect();
    }
    Rect frameOf(const QString &kind, int section)
    {
        // A header or footer is addressed by item 0 of its section.
        const auto attributes = grid->layoutAttributesForSupplementaryElement(kind, item(0, section));
        return attributes ? attributes->frame : Rect();
    }
    QString titleAt(const IndexPath &p)
    {
        auto *cell = static_cast<TitleCell *>(grid->cellForItem(p));
        // The placeholder keeps an item without a cell distinct from one whose title is empty, and
        // avoids a null dereference.
        return cell ? cell->label->text() : QString("(none)");
    }
    // Walks the grid's subviews instead of visibleCells, so hidden cells that are still attached
    // count as well.
    int heldCells() const
    {
        int n = 0;
        for (View *v : grid->subviews())
            n += dynamic_cast<TitleCell *>(v) != nullptr;
        return n;
    }

    HostWindow host;
    Window window{&host};
    CollectionView *grid = nullptr;
    CollectionViewFlowLayout *layout = nullptr;
    int createdCells = 0;
    int createdSectionViews = 0;
};

const QString kHeader = CollectionView::ElementKindSectionHeader;
const QString kFooter = CollectionView::ElementKindSectionFooter;

// Full lines spread their spare room over the gaps, while the last line keeps the minimum spacing.
// The frames also fix the order down the section: header, top inset, lines, bottom inset, footer.
TEST_F(CollectionViewTest, FlowLayoutJustifiesFullLinesAndKeepsTheLastOneAtMinimumSpacing)
{
    Grid model;
    model.sections = {numbered("t", 8)};
    makeGrid(model);
    layout->setItemSize({90, 50});
    layout->setMinimumInteritemSpacing(10);
    layout->setMinimumLineSpacing(10);
    // The order is top, left, bottom, right: items start at x 10 and y 45, which is the header's
    // 40 plus 5, and the footer follows 15 below the last line.
    layout->setSectionInset({5, 10, 15, 10});
    // Only the height counts in a vertical flow; the zero width is replaced by the grid's full
    // width.
    layout->setHeaderReferenceSize({0, 40});
    layout->setFooterReferenceSize({0, 20});
    grid->layoutIfNeeded();

    // 300 points of room: three items and two gaps of 15 to a line.
    struct Case {
        const char *desc;
        Rect actual, expected;
    } cases[] = {
        {"header across the grid", frameOf(kHeader, 0), {0, 0, 320, 40}},
        {"first item after header and inset", frameOf(item(0)), {10, 45, 90, 50}},
        {"justified middle", frameOf(item(1)), {115, 45, 90, 50}},
        {"justified last of the line", frameOf(item(2)), {220, 45, 90, 50}},
        {"second line", frameOf(item(4)), {115, 105, 90, 50}},
        {"last line from the leading edge", frameOf(item(6)), {10, 165, 90, 50}},
        {"last line at minimum spacing", frameOf(item(7)), {110, 165, 90, 50}},
        {"footer after the bottom inset", frameOf(kFooter, 0), {0, 230, 320, 20}},
        {"no such item", frameOf(item(8)), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.desc;
    // Lines start at 45, 105 and 165. The last ends at 215, the inset brings it to 230 and the
    // footer to 250.
    EXPECT_EQ(grid->contentSize(), Size(320, 250));

    struct PointCase {
        Point point;
        std::optional<IndexPath> path;
    } points[] = {
        {{50, 70}, item(0)},       {{105, 70}, std::nullopt}, {{150, 120}, item(4)},
        {{50, 100}, std::nullopt}, {{50, 20}, std::nullopt},  {{150, 180}, item(7)},
    };
    // A point in a gap, such as x 105 between 100 and 115, or y 100 between two lines, or one on
    // the header, belongs to no item.
    for (const PointCase &c : points)
        EXPECT_EQ(grid->indexPathForItem(c.point), c.path) << c.point;

    ASSERT_NE(grid->supplementaryView(kHeader, item(0)), nullptr);
    EXPECT_EQ(grid->supplementaryView(kHeader, item(0))->frame(), Rect(0, 0, 320, 40));
    EXPECT_EQ(grid->cellForItem(item(4))->frame(), Rect(115, 105, 90, 50));

    // A narrower grid flows again: two to a line.
    grid->setFrame(Rect(0, 0, 210, 480));
    grid->layoutIfNeeded();
    // The insets leave 190 points, which two items of 90 and one gap of 10 fill exactly. Eight
    // items then take four lines, the last at 45 + 3 * 60 = 225.
    EXPECT_EQ(frameOf(item(1)), Rect(110, 45, 90, 50));
    EXPECT_EQ(frameOf(item(7)), Rect(110, 225, 90, 50));
    EXPECT_EQ(grid->contentSize(), Size(210, 310));
    EXPECT_EQ(grid->cellForItem(item(7))->frame(), Rect(110, 225, 90, 50));
}

// Section 0 takes its sizes and spacings from the model and section 1 mostly from the layout,
// which shows that each value is chosen per section and per item, not for the grid as a whole.
TEST_F(CollectionViewTest, TheDelegateSizesItemsAndSpacesSectionsOneByOne)
{
    Grid model;
    model.sections = {{"a", "b", "c"}, numbered("s", 5)};
    // Widths of 100, 100 and 150 with gaps of 5 would need 360 points, so the third item wraps.
    // The first line then counts as full and its second item moves to the right edge, at 220.
    const Size sizes[] = {{100, 50}, {100, 30}, {150, 40}};
    model.itemSize = [&](const IndexPath &p) -> std::optional<Size> {
        // Only the three items of section 0 index the array; section 1 falls back to the layout's
        // 60 by 60.
        return p.section == 0 ? std::optional<Size>(sizes[p.item()]) : std::nullopt;
    };
    model.insets = {{1, {10, 10, 10, 10}}};
    model.itemSpacings = {{0, 5}};
    model.lineSpacings = {{0, 8}};
    model.headers = {{1, {0, 30}}};
    model.footers = {{0, {0, 25}}};
    makeGrid(model);
    // No layout pass is requested after this change, so the frame queries below must already
    // reflect the new item size.
    layout->setItemSize({60, 60});

    struct Case {
        const char *desc;
        Rect actual, expected;
    } cases[] = {
        {"no header where neither gives a size", frameOf(kHeader, 0), {}},
        {"first item", frameOf(item(0, 0)), {0, 0, 100, 50}},
        {"a shorter item centred in its line", frameOf(item(1, 0)), {220, 10, 100, 30}},
        {"the section's own line spacing", frameOf(item(2, 0)), {0, 58, 150, 40}},
        {"the section's footer", frameOf(kFooter, 0), {0, 98, 320, 25}},
        {"the next section's header", frameOf(kHeader, 1), {0, 123, 320, 30}},
        {"the layout's item size and the section's inset", frameOf(item(0, 1)), {10, 163, 60, 60}},
        {"spare room shared between four", frameOf(item(1, 1)), {90, 163, 60, 60}},
        {"end of the full line", frameOf(item(3, 1)), {250, 163, 60, 60}},
        {"a line of one", frameOf(item(4, 1)), {10, 233, 60, 60}},
        {"no footer where neither gives a size", frameOf(kFooter, 1), {}},
    };
    // The first line is 50 high, so the 30-point item sits at y 10 and the next line at 50 + 8 =
    // 58. In section 1 four items leave 300 - 240 = 60 points, or 20 for each of three gaps,
    // giving a step of 80.
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.desc;
    // The second section's last line starts at 233 and ends at 293, and the bottom inset adds 10.
    EXPECT_EQ(grid->contentSize().height, 303);
    EXPECT_EQ(grid->supplementaryView(kFooter, item(0, 0))->frame(), Rect(0, 98, 320, 25));
    EXPECT_EQ(grid->supplementaryView(kHeader, item(0, 0)), nullptr);
}

// The axes swap: interitem spacing now runs down a column and line spacing separates the columns.
// Headers and footers use the width of their reference size.
TEST_F(CollectionViewTest, AHorizontalFlowFillsColumnsFromTheTop)
{
    Grid model;
    model.sections = {numbered("t", 8)};
    makeGrid(model, Rect(0, 0, 320, 200));
    layout->setScrollDirection(CollectionViewScrollDirection::Horizontal);
    layout->setItemSize({50, 60});
    layout->setMinimumInteritemSpacing(10);
    layout->setMinimumLineSpacing(20);
    layout->setSectionInset({10, 5, 10, 5});
    layout->setHeaderReferenceSize({30, 0});
    layout->setFooterReferenceSize({15, 0});
    grid->layoutIfNeeded();

    // 180 points of height: two items a column, 60 apart.
    struct Case {
        const char *desc;
        Rect actual, expected;
    } cases[] = {
        {"header down the whole height", frameOf(kHeader, 0), {0, 0, 30, 200}},
        {"first item", frameOf(item(0)), {35, 10, 50, 60}},
        {"justified down the column", frameOf(item(1)), {35, 130, 50, 60}},
        {"next column after the line spacing", frameOf(item(2)), {105, 10, 50, 60}},
        {"last column at minimum spacing", frameOf(item(7)), {245, 80, 50, 60}},
        {"footer after the trailing inset", frameOf(kFooter, 0), {300, 0, 15, 200}},
    };
    // Columns are 50 + 20 = 70 apart, at 35, 105, 175 and 245. The last one holds two items like
    // the others and still is not justified, so item 7 sits at y 80, where item 1 is at 130.
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.desc;
    // The last column ends at 295, the right inset brings it to 300 and the footer adds 15.
    EXPECT_EQ(grid->contentSize(), Size(315, 200));
    EXPECT_EQ(grid->indexPathForItem({250, 100}), item(7));
}

TEST_F(CollectionViewTest, AReferenceSizeWithoutAViewStillTakesItsRoom)
{
    Grid model;
    model.sections = {numbered("t", 9)};
    model.sectionViews = false;
    makeGrid(model);
    layout->setFooterReferenceSize({320, 20});
    grid->layoutIfNeeded();
    // Three lines of 100, 10 apart, and the footer's room below them.
    EXPECT_EQ(grid->contentSize().height, 340);
    EXPECT_EQ(grid->supplementaryView(kFooter, item(0)), nullptr);
    EXPECT_EQ(createdSectionViews, 0);
}

// Scrolls through 3000 items and checks at each stop that only cells in view are kept, that they
// carry the right title and that no more cells are made than are needed at once.
TEST_F(CollectionViewTest, ScrollingEndToEndKeepsAScreenfulOfViewsAndReusesThem)
{
    Grid model;
    model.sections.clear();
    for (int s = 0; s < 10; ++s)
        model.sections.push_back(numbered(QString("s%1 t").arg(s), 300));
    makeGrid(model);
    layout->setHeaderReferenceSize({0, 30});
    grid->layoutIfNeeded();
    // A section: a 30-point header and 100 lines of 100, 10 apart.
    const double sectionLength = 30 + 100 * 100 + 99 * 10;
    ASSERT_EQ(grid->contentSize().height, 10 * sectionLength);

    size_t most = 0;
    // The largest offset that still fills the 480-point view with content.
    const double end = grid->contentSize().height - 480;
    // A step of 97 is shorter than the 110 from line to line, so no line is skipped, and the edges
    // of the view cut the lines at changing places.
    for (double y = 0; y <= end; y += 97) {
        grid->setContentOffset({0, y});
        const std::vector<CollectionViewCell *> visible = grid->visibleCells();
        ASSERT_FALSE(visible.empty()) << "at " << y;
        most = std::max(most, visible.size());
        const Rect shown = grid->bounds();
        for (CollectionViewCell *cell : visible) {
            // Cell frames are in content coordinates and the grid's bounds move with the offset,
            // so the two compare directly.
            ASSERT_TRUE(cell->frame().intersects(shown)) << "only cells in view are kept, at " << y;
            ASSERT_FALSE(cell->isHidden());
            const std::optional<IndexPath> p = grid->indexPathForCell(cell);
            ASSERT_TRUE(p);
            ASSERT_EQ(static_cast<TitleCell *>(cell)->label->text(),
                      QString("s%1 t%2").arg(p->section).arg(p->item()))
                << "a reused cell shows its new item";
        }
    }
    // A line shows while its top lies within a span of 480 + 100 points, and at 110 apart at most
    // six tops fit there.
    EXPECT_LE(most, 18u) << "six lines of three at most";
    // This holds only if cells leaving the view go back to the pool before new ones are requested.
    EXPECT_LE(createdCells, int(most)) << "cells were made once and reused all the way";
    EXPECT_LE(heldCells(), createdCells);
    EXPECT_LE(createdSectionViews, 2) << "headers are reused as well";
    // Leaves some slack below the 3000 items in total.
    EXPECT_GT(model.displayed, 2900) << "every item was displayed on the way";
    EXPECT_EQ(grid->supplementaryView(kHeader, item(0, 9)), nullptr) << "the last header scrolled away";
}

// Walks through press, release, replacing a selection, refusals, multiple selection and switching
// selection off. The steps build on each other, since the selection carries over from one to the
// next.
TEST_F(CollectionViewTest, TapsHighlightAndSelectItems)
{
    Grid model;
    model.sections = {numbered("t", 30)};
    makeGrid(model);

    // Press and release are sent apart so that the highlighted state in between can be seen.
    test::press(grid, {50, 50});
    CollectionViewCell *first = grid->cellForItem(item(0));
    EXPECT_TRUE(first->isHighlighted());
    EXPECT_FALSE(first->selectedBackgroundView()->isHidden()) << "the selected background shows while pressed";
    test::release(grid, {50, 50});
    EXPECT_FALSE(first->isHighlighted());
    EXPECT_TRUE(first->isSelected());

    test::tap(grid, Point(160, 50));
    // With single selection the old item is reported as deselected before the new one as selected.
    EXPECT_EQ(model.events, (QStringList{"select 0.0", "deselect 0.0", "select 0.1"}));
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(first->selectedBackgroundView()->isHidden());

    model.events.clear();
    test::tap(grid, Point(105, 50));
    EXPECT_TRUE(model.events.isEmpty()) << "the gap between items selects nothing";
    model.unselectable = {item(5)};
    // Hits item 5, third in the second line. The empty log also shows that a refused tap does not
    // deselect item 1.
    test::tap(grid, Point(270, 160));
    EXPECT_TRUE(model.events.isEmpty()) << "the delegate refused";

    grid->setAllowsMultipleSelection(true);
    test::tap(grid, Point(270, 50));
    // Item 1 was still selected from before, so with multiple selection this tap toggles it off
    // and leaves item 2 alone.
    test::tap(grid, Point(160, 50));
    EXPECT_EQ(model.events, (QStringList{"select 0.2", "deselect 0.1"}));
    EXPECT_EQ(grid->indexPathsForSelectedItems(), std::vector<IndexPath>{item(2)});

    model.events.clear();
    grid->setAllowsSelection(false);
    // Switching selection off drops what was selected. The log was cleared just before and stays
    // empty, so the delegate hears nothing of it.
    EXPECT_TRUE(grid->indexPathsForSelectedItems().empty());
    test::tap(grid, Point(50, 50));
    EXPECT_TRUE(model.events.isEmpty());
}

TEST_F(CollectionViewTest, SelectionFromCodeBelongsToTheItemAndEndsWithAReload)
{
    Grid model;
    model.sections = {numbered("t", 300)};
    makeGrid(model);
    grid->selectItem(item(4), false, CollectionViewScrollPosition::None);
    // Beyond the last of 300 items: the call is ignored and leaves the selection of item 4 in
    // place.
    grid->selectItem(item(400), false, CollectionViewScrollPosition::None);
    EXPECT_EQ(grid->indexPathsForSelectedItems(), std::vector<IndexPath>{item(4)}) << "no such item";
    EXPECT_TRUE(grid->cellForItem(item(4))->isSelected());
    // Takes item 4, at 110 to 210, well out of view, so its cell can be given to another item. The
    // selection must be kept by index path and applied again on return.
    grid->setContentOffset({0, 3000});
    for (CollectionViewCell *cell : grid->visibleCells())
        EXPECT_FALSE(cell->isSelected()) << "a reused cell does not keep the old selection";
    grid->setContentOffset({0, 0});
    EXPECT_TRUE(grid->cellForItem(item(4))->isSelected());
    EXPECT_TRUE(model.events.isEmpty()) << "the delegate is not told of selections from code";

    grid->reloadData();
    EXPECT_TRUE(grid->indexPathsForSelectedItems().empty());
    EXPECT_FALSE(grid->cellForItem(item(4))->isSelected());
}

TEST_F(CollectionViewTest, ReloadsAskAgainAndReuseTheCells)
{
    Grid model;
    model.sections = {numbered("t", 50)};
    makeGrid(model);
    // Five lines start within 480 points, so 15 cells exist, more than the five new items need.
    const int before = createdCells;
    model.sections = {numbered("n", 5)};
    grid->reloadData();
    EXPECT_EQ(grid->visibleCells().size(), 5u);
    EXPECT_EQ(titleAt(item(4)), "n4");
    EXPECT_EQ(grid->contentSize().height, 210);
    EXPECT_EQ(createdCells, before) << "the old items' cells serve the new ones";

    model.sections[0][1] = "changed";
    // Changed without telling the grid, so that the old title "n2" proves reloadItems asks for
    // nothing but the listed item.
    model.sections[0][2] = "not asked";
    grid->reloadItems({item(1)});
    EXPECT_EQ(titleAt(item(1)), "changed");
    EXPECT_EQ(titleAt(item(2)), "n2") << "only the reloaded item is asked again";

    model.sections[0][2] = "section asked";
    // A section reload asks for each shown item again and so picks up the change left unannounced
    // above.
    grid->reloadSections({0});
    EXPECT_EQ(titleAt(item(2)), "section asked");
    EXPECT_EQ(createdCells, before);
}

// A reload hands every shown header back to its pool while walking the shown
// ones (the sanitizer build sees a key read after its entry is gone).
TEST_F(CollectionViewTest, AReloadPutsTheShownHeadersBackForReuse)
{
    Grid model;
    model.sections = {numbered("a", 2), numbered("b", 2), numbered("c", 2)};
    makeGrid(model);
    // Each section is then a 30-point header and one line of 100, so the headers sit at 0, 130 and
    // 260, all in view.
    layout->setHeaderReferenceSize({0, 30});
    grid->layoutIfNeeded();
    std::set<CollectionReusableView *> before;
    for (int s = 0; s < 3; ++s)
        before.insert(grid->supplementaryView(kHeader, item(0, s)));
    ASSERT_EQ(before.size(), 3u);
    // A missing header would enter the set as a null pointer, so size alone would not show that
    // three real views exist.
    ASSERT_EQ(before.count(nullptr), 0u);
    grid->reloadData();
    grid->layoutIfNeeded();
    std::set<CollectionReusableView *> after;
    for (int s = 0; s < 3; ++s)
        after.insert(grid->supplementaryView(kHeader, item(0, s)));
    // Sets compare the views without their order, so a view may come back for a different section.
    EXPECT_EQ(after, before) << "the same three views serve again";
}

// Follows the cell and the selection of particular items through single edits and a batch,
// comparing cell pointers to show that cells move with their items and are not simply refilled.
TEST_F(CollectionViewTest, InsertAndDeleteCarryTheCellsOver)
{
    Grid model;
    model.sections = {numbered("t", 20)};
    makeGrid(model);
    grid->selectItem(item(5), false, CollectionViewScrollPosition::None);
    CollectionViewCell *cellOf3 = grid->cellForItem(item(3));

    model.sections[0].removeAt(2);
    grid->deleteItems({item(2)});
    EXPECT_EQ(grid->cellForItem(item(2)), cellOf3) << "the next item's cell moved up with it";
    EXPECT_EQ(cellOf3->frame(), Rect(220, 0, 100, 100));
    EXPECT_EQ(grid->indexPathsForSelectedItems(), std::vector<IndexPath>{item(4)}) << "the selection follows";

    model.sections[0].insert(0, "new");
    grid->insertItems({item(0)});
    EXPECT_EQ(titleAt(item(0)), "new");
    EXPECT_EQ(grid->cellForItem(item(3)), cellOf3);
    // The new item at the front pushes the selected one from 4 back to 5.
    EXPECT_EQ(grid->indexPathsForSelectedItems(), std::vector<IndexPath>{item(5)});

    int completions = 0;
    grid->performBatchUpdates(
        [&] {
            model.sections[0].removeAt(0);
            model.sections[0].removeAt(0);
            model.sections[0].insert(1, "x");
            // Deletions use the indices from before the batch and insertions those after it. Items
            // 0 and 1 are "new" and "t0", and "x" lands at 1 in the final list, after "t1".
            grid->deleteItems({item(0), item(1)});
            grid->insertItems({item(1)});
            EXPECT_EQ(grid->cellForItem(item(3)), cellOf3) << "nothing moves inside the batch";
        },
        [&](bool finished) {
            EXPECT_TRUE(finished);
            ++completions;
        });
    // Checked without running the event loop, because SetUp makes animations complete immediately.
    EXPECT_EQ(completions, 1);
    QStringList shown;
    for (int i = 0; i < 5; ++i)
        shown << titleAt(item(i));
    EXPECT_EQ(shown, (QStringList{"t1", "x", "t3", "t4", "t5"}));
    EXPECT_EQ(grid->cellForItem(item(2)), cellOf3);

    // Counts that do not add up fall back to a reload.
    model.sections[0] << "a" << "b";
    // The model grew by two items but only one insertion is announced, so the change cannot be
    // applied step by step.
    grid->insertItems({item(0)});
    EXPECT_EQ(grid->numberOfItems(0), int(model.sections[0].size()));
    // Item 0 was announced as new, yet the model still has "t1" there, and the grid must show what
    // the model says.
    EXPECT_EQ(titleAt(item(0)), "t1");
}

TEST_F(CollectionViewTest, ScrollToItemPlacesItAsAsked)
{
    Grid model;
    model.sections = {numbered("t", 300)};
    makeGrid(model);
    // Item 30 begins line 10, at 1100; the content is 10990 high.
    struct Case {
        const char *desc;
        IndexPath path;
        CollectionViewScrollPosition position;
        Point from, expected;
    } cases[] = {
        {"top", item(30), CollectionViewScrollPosition::Top, {0, 0}, {0, 1100}},
        {"centred", item(30), CollectionViewScrollPosition::CenteredVertically, {0, 0}, {0, 1100 + 50 - 240}},
        {"bottom", item(30), CollectionViewScrollPosition::Bottom, {0, 0}, {0, 1200 - 480}},
        {"none, already visible", item(30), CollectionViewScrollPosition::None, {0, 1000}, {0, 1000}},
        {"none, below", item(30), CollectionViewScrollPosition::None, {0, 0}, {0, 720}},
        {"top of the last line stops at the end", item(299), CollectionViewScrollPosition::Top, {0, 0},
         {0, 10990 - 480}},
    };
    for (const Case &c : cases) {
        // Each case sets its own start, since None moves only as far as needed: from 1000 item 30
        // is in view and nothing moves, while from 0 it ends at the bottom edge, at 720.
        grid->setContentOffset(c.from);
        grid->scrollToItem(c.path, c.position, false);
        EXPECT_EQ(grid->contentOffset(), c.expected) << c.desc;
    }
    // Relies on the last case in the table having left the grid at its end.
    grid->scrollToItem(item(300), CollectionViewScrollPosition::Top, false);
    EXPECT_EQ(grid->contentOffset(), Point(0, 10990 - 480)) << "no such item: nothing moves";
}

TEST_F(CollectionViewTest, ABarOfTitlesScrollsSidewaysToTheSelectedOne)
{
    Grid model;
    model.sections = {numbered("title", 20)};
    makeGrid(model, Rect(0, 0, 320, 40));
    layout->setScrollDirection(CollectionViewScrollDirection::Horizontal);
    layout->setItemSize({80, 40});
    // With both spacings at zero and items as high as the grid, each column holds one title and
    // item n starts at 80 * n.
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    grid->layoutIfNeeded();
    ASSERT_EQ(grid->contentSize(), Size(1600, 40));

    struct Case {
        const char *desc;
        IndexPath path;
        CollectionViewScrollPosition position;
        double expected;
    } cases[] = {
        {"left", item(5), CollectionViewScrollPosition::Left, 400},
        {"centred", item(5), CollectionViewScrollPosition::CenteredHorizontally, 400 + 40 - 160},
        {"right", item(5), CollectionViewScrollPosition::Right, 480 - 320},
        {"the first centred stays at the start", item(0), CollectionViewScrollPosition::CenteredHorizontally, 0},
        {"the last on the left stops at the end", item(19), CollectionViewScrollPosition::Left, 1600 - 320},
    };
    for (const Case &c : cases) {
        // Starting again from zero keeps the cases independent. Item 0 centred would need 40 - 160
        // = -120 and stops at 0; item 19 starts at 1520 but the content ends at an offset of 1280.
        grid->setContentOffset({0, 0});
        grid->selectItem(c.path, false, c.position);
        EXPECT_EQ(grid->contentOffset(), Point(c.expected, 0)) << c.desc;
        // The cell must exist straight after the unanimated scroll, with no layout pass requested
        // here.
        EXPECT_TRUE(grid->cellForItem(c.path)->isSelected()) << c.desc;
    }
}

} // namespace
