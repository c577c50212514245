/*
 * Fills a grid built on a table view from a scripted screen and checks how items become rows,
 * cells and touch reports. CollectionGridScreen answers the grid's questions from its fields and
 * logs what the grid tells it, so a test sets the fields first and then makes the grid, which asks
 * once it has its delegate and is laid out. A table row holds as many item views as fit the width,
 * at least one, and tests find them by tag or by index path. The last test renders the grid in the
 * day and the night theme and probes single pixels.
 */
#include "ThemeShotFixture.h"
#include "ThemedWindowFixture.h"

#include "widgets/KXCollectionTableView.h"

#include "core/KXThemeWindow.h"
#include "core/kxviewlayout.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string collectionPath(const ui::IndexPath &p)
{
    return std::to_string(p.section) + "-" + std::to_string(p.item());
}

// A grid screen: sections of given item counts and sizes, the optional
// answers switched on by its fields, every report written down in order.
class CollectionGridScreen : public KXCollectionTableVCDelegate {
public:
    // Without a size the grid falls back to one item a row at its default height; a size applies
    // to each item of the section.
    struct Section {
        qint64 items = 0;
        std::optional<ui::Size> size;
    };

    qint64 numberOfSectionsInCollectionView(KXCollectionTableView &) override { return qint64(sections.size()); }
    qint64 collectionViewNumberOfItemsInSection(KXCollectionTableView &, qint64 section) override
    {
        return sections[size_t(section)].items;
    }
    // Counts the views made, while filled below records the ones given an item. The two differ
    // when the last row has spare slots: 9 made but 7 filled for seven items, three a row.
    ui::View *collectionViewCellForItemAtIndexPath(KXCollectionTableView &, const ui::IndexPath &) override
    {
        ++made;
        auto *item = new ui::View();
        item->setBackgroundColor(itemColor);
        return item;
    }
    void collectionViewSetContentViewForIndex(KXCollectionTableView &, ui::View *itemView,
                                              const ui::IndexPath &indexPath) override
    {
        filled[itemView] = indexPath;
    }
    std::optional<ui::Size> collectionViewSizeForItemAtIndexPath(KXCollectionTableView &,
                                                                const ui::IndexPath &indexPath) override
    {
        return sections[size_t(indexPath.section)].size;
    }
    void collectionViewDidSelectItemAtIndexPath(KXCollectionTableView &, const ui::IndexPath &p) override
    {
        events.push_back("select " + collectionPath(p));
    }
    void collectionViewTouchedItemAtIndexPath(KXCollectionTableView &, ui::View *itemView,
                                              const ui::IndexPath &p) override
    {
        events.push_back(std::string(itemView ? "touch " : "touch(null) ") + collectionPath(p));
    }
    void collectionViewTouchCancelItemAtIndexPath(KXCollectionTableView &, ui::View *itemView,
                                                  const ui::IndexPath &p) override
    {
        events.push_back(std::string(itemView ? "cancel " : "cancel(null) ") + collectionPath(p));
    }
    // Footers get a height but no view, so the two answers are tested apart: the space has to be
    // there even when null comes back.
    ui::View *collectionViewViewForSupplementaryElementOfKindAtIndexPath(KXCollectionTableView &, const QString &kind,
                                                                      const ui::IndexPath &p) override
    {
        asked.push_back(kind.toStdString() + " " + collectionPath(p));
        return kind == KXCollectionTableView::HeadKind ? new ui::View() : nullptr;
    }
    double collectionViewHeightForSupplementaryElementOfKindAtIndexPath(KXCollectionTableView &, const QString &kind,
                                                                      const ui::IndexPath &) override
    {
        return kind == KXCollectionTableView::HeadKind ? headHeight : footerHeight;
    }
    double collectionViewMinimumInteritemSpacing(KXCollectionTableView &) override { return spacing; }
    bool collectionViewNeedMore(KXCollectionTableView &) override { return needMore; }
    ui::TableViewCell *collectionViewMoreCell(KXCollectionTableView &) override
    {
        return giveMoreCell ? new ui::TableViewCell(ui::TableViewCellStyle::Default, "mine") : nullptr;
    }
    void collectionViewShowCell(ui::TableViewCell &cell) override { shown.push_back(cell.reuseIdentifier()); }

    std::vector<Section> sections;
    double spacing = 0;
    bool needMore = false;
    bool giveMoreCell = false;
    double headHeight = 0;
    double footerHeight = 0;
    QColor itemColor = Qt::red;

    int made = 0;
    // Keyed by view, so a reused view keeps just its latest index path, which is how the tests see
    // that reuse refilled it.
    std::map<ui::View *, ui::IndexPath> filled;
    std::vector<std::string> events;
    std::vector<std::string> asked;
    QStringList shown;
};

class KXCollectionTableViewTest : public ThemedWindowFixture {
protected:
    // The margin is set before the delegate, and the fields of screen have to be set before the
    // call, because the layout at the end makes the visible rows from the screen's answers.
    KXCollectionTableView *grid(const ui::Rect &frame, double leftMargen = 0)
    {
        auto *view = new KXCollectionTableView(frame);
        view->setLeftMargen(leftMargen);
        window->addSubview(view);
        view->setDelegate(&screen);
        view->layoutIfNeeded();
        return view;
    }
    // Every item view on screen of the section's row, by slot: its x, or -1 when hidden.
    static std::vector<double> slotXs(KXCollectionTableView *view, int section, int row)
    {
        std::vector<double> xs;
        ui::TableViewCell *cell = view->tableView()->cellForRow(ui::IndexPath::forRow(row, section));
        if (!cell)
            return xs;
        // Slots are tagged in sequence from ItemTagBase, so the first missing tag marks the end. A
        // hidden slot is still counted, which lets the tests see spare slots at the end of a row.
        for (int slot = 0;; ++slot) {
            ui::View *item = cell->contentView()->viewWithTag(KXCollectionTableView::ItemTagBase + slot);
            if (!item)
                break;
            xs.push_back(item->isHidden() ? -1 : item->frame().x());
        }
        return xs;
    }

    CollectionGridScreen screen;
};

::testing::AssertionResult sameXs(const std::vector<double> &actual, const std::vector<double> &expected)
{
    // The sizes are compared first, which keeps the loop inside both lists. The tolerance of 0.01
    // lets 3.333 stand for 10 / 3.
    bool same = actual.size() == expected.size();
    for (size_t i = 0; same && i < actual.size(); ++i)
        same = std::abs(actual[i] - expected[i]) < 0.01;
    if (same)
        return ::testing::AssertionSuccess();
    std::string text;
    for (double x : actual)
        text += std::to_string(x) + " ";
    return ::testing::AssertionFailure() << "slots at " << text;
}

} // namespace

// With no margin or gap the row is cut into equal slots and items are centred: 320 / 100 gives 3,
// a slot is 106.667 wide, and the first item starts at (106.667 - 100) / 2 = 3.333. With margin 10
// and gap 5 it is (320 - 10) / (70 + 5) = 4.13, so 4, and the items start at 10 and step by 75. At
// least one item stays in a row: a width of 400 gives (320 - 400) / 2 = -40.
TEST_F(KXCollectionTableViewTest, ItemsARowAndTheirPlacesFollowWidthMarginGapAndItemSize)
{
    struct Case {
        const char *desc;
        double leftMargen, spacing, itemWidth;
        int perRow;
        std::vector<double> xs;
    };
    const Case cases[] = {
        {"centred in equal slots", 0, 0, 100, 3, {3.333, 110, 216.667}},
        {"by margin and gap: 310 / 75", 10, 5, 70, 4, {10, 85, 160, 235}},
        {"too wide still one a row", 0, 0, 400, 1, {-40}},
        {"a zero-wide item counts as one a row", 0, 0, 0, 1, {160}},
    };
    for (const Case &c : cases) {
        screen.sections = {{6, ui::Size(c.itemWidth, 50)}};
        screen.spacing = c.spacing;
        KXCollectionTableView *view = grid(ui::Rect(0, 0, 320, 300), c.leftMargen);
        EXPECT_EQ(view->numberInRowInSection().value("0").toInt(), c.perRow) << c.desc;
        EXPECT_DOUBLE_EQ(view->miniSpece(), c.spacing) << c.desc;
        EXPECT_EQ(view->tableView()->numberOfRows(0), (6 + c.perRow - 1) / c.perRow) << c.desc;
        EXPECT_DOUBLE_EQ(view->tableView()->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 50) << c.desc;
        EXPECT_TRUE(sameXs(slotXs(view, 0, 0), c.xs)) << c.desc;
        delete view;
    }
}

// Seven items at three a row make three rows, the last with one item. Its other two slots have
// views too, but these are hidden and not filled.
TEST_F(KXCollectionTableViewTest, TheLastRowHidesTheSlotsPastTheLastItemAndOnlyItemsAreFilled)
{
    screen.sections = {{7, ui::Size(100, 40)}};
    KXCollectionTableView *view = grid(ui::Rect(0, 0, 320, 300));
    ASSERT_EQ(view->tableView()->numberOfRows(0), 3);
    EXPECT_TRUE(sameXs(slotXs(view, 0, 2), {3.333, -1, -1}));
    EXPECT_EQ(screen.made, 9) << "an item view for every slot of each new row";
    std::vector<std::string> items;
    for (const auto &[itemView, path] : screen.filled) {
        items.push_back(collectionPath(path));
        // The pointer form of any_cast answers null on a wrong type instead of throwing, so a bad
        // value fails the assertion.
        const std::any *kept = kxviewlayout::customObj(itemView);
        ASSERT_TRUE(kept && std::any_cast<ui::IndexPath>(kept));
        EXPECT_EQ(*std::any_cast<ui::IndexPath>(kept), path) << "the item view carries its index path";
    }
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::string>{"0-0", "0-1", "0-2", "0-3", "0-4", "0-5", "0-6"}));
    ui::View *last = view->itemViewAtIndex(ui::IndexPath::forItem(6, 0));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(screen.filled[last], ui::IndexPath::forItem(6, 0));
}

// Four items at three a row take two rows and the extra one makes 3; an empty last section has 0 +
// 1. The extra row comes after the items, so its index is the row count less one.
TEST_F(KXCollectionTableViewTest, TheExtraRowEndsOnlyTheLastSection)
{
    struct Case {
        const char *desc;
        bool giveMoreCell;
        qint64 lastItems;
        int lastRows;
        QString moreIdentifier;
    };
    const Case cases[] = {
        {"an empty cell when none is given", false, 4, 3, KXCollectionTableView::MoreCellIdentifier},
        {"the screen's cell", true, 4, 3, "mine"},
        {"an empty last section has the extra row alone", false, 0, 1, KXCollectionTableView::MoreCellIdentifier},
    };
    for (const Case &c : cases) {
        screen.sections = {{3, ui::Size(100, 40)}, {c.lastItems, ui::Size(100, 40)}};
        screen.needMore = true;
        screen.giveMoreCell = c.giveMoreCell;
        screen.shown.clear();
        KXCollectionTableView *view = grid(ui::Rect(0, 0, 320, 400));
        EXPECT_EQ(view->tableView()->numberOfRows(0), 1) << c.desc;
        ASSERT_EQ(view->tableView()->numberOfRows(1), c.lastRows) << c.desc;
        ui::TableViewCell *more = view->tableView()->cellForRow(ui::IndexPath::forRow(c.lastRows - 1, 1));
        ASSERT_NE(more, nullptr) << c.desc;
        EXPECT_EQ(more->reuseIdentifier(), c.moreIdentifier) << c.desc;
        EXPECT_TRUE(more->contentView()->subviews().empty()) << c.desc;
        EXPECT_DOUBLE_EQ(view->tableView()->rectForRow(ui::IndexPath::forRow(c.lastRows - 1, 1)).height(), 40)
            << c.desc << ": as tall as the items";
        EXPECT_TRUE(screen.shown.contains(c.moreIdentifier)) << c.desc << ": the extra row is shown to the screen too";
        delete view;
    }
}

TEST_F(KXCollectionTableViewTest, SectionsTakeHeadersFootersAndDefaultsFromTheScreen)
{
    screen.sections = {{2, ui::Size(100, 40)}, {2, std::nullopt}};
    screen.headHeight = 24;
    screen.footerHeight = 8;
    KXCollectionTableView *view = grid(ui::Rect(0, 0, 320, 400));
    ui::TableView *table = view->tableView();
    EXPECT_EQ(table->separatorStyle(), ui::TableViewSeparatorStyle::None);
    EXPECT_EQ(table->frame(), ui::Rect(0, 0, 320, 400));
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(1).height(), 24);
    EXPECT_DOUBLE_EQ(table->rectForFooterInSection(0).height(), 8);
    EXPECT_NE(table->headerViewForSection(0), nullptr);
    EXPECT_NE(std::find(screen.asked.begin(), screen.asked.end(), "head 0-0"), screen.asked.end());
    EXPECT_EQ(view->numberInRowInSection().value("1").toInt(), 1) << "no size: one item a row";
    EXPECT_DOUBLE_EQ(table->rectForRow(ui::IndexPath::forRow(0, 1)).height(), KXCollectionTableView::DefaultRowHeight);

    // Taking the delegate away must also empty the counts kept per section, which were worked out
    // from its answers.
    view->setDelegate(nullptr);
    EXPECT_EQ(table->numberOfSections(), 0) << "without a delegate the grid shows nothing";
    EXPECT_TRUE(view->numberInRowInSection().isEmpty());
    delete view;
}

// Thirty items at three a row are 10 rows of 50, 500 points in all. A grid 100 tall shows rows 0
// and 1, so item 4 has a view and item 29, in row 9, has none until the offset reaches 400, the
// furthest the content goes.
TEST_F(KXCollectionTableViewTest, AnItemOffScreenHasNoViewUntilItsRowScrollsIn)
{
    screen.sections = {{30, ui::Size(100, 50)}};
    KXCollectionTableView *view = grid(ui::Rect(0, 0, 320, 100));
    EXPECT_NE(view->itemViewAtIndex(ui::IndexPath::forItem(4, 0)), nullptr);
    EXPECT_EQ(view->itemViewAtIndex(ui::IndexPath::forItem(29, 0)), nullptr);
    EXPECT_EQ(view->itemViewAtIndex(ui::IndexPath::forItem(0, 3)), nullptr) << "no such section";

    view->tableView()->setContentOffset({0, 400});
    view->layoutIfNeeded();
    ui::View *last = view->itemViewAtIndex(ui::IndexPath::forItem(29, 0));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(screen.filled[last], ui::IndexPath::forItem(29, 0)) << "a reused cell shows the new items";
    EXPECT_EQ(view->itemViewAtIndex(ui::IndexPath::forItem(0, 0)), nullptr);
}

// The sections differ in slots: three of 100 points against four of 70. A cell laid out for one
// would show wrong places in the other, so cells must not cross. Offsets run down through the four
// rows and back up, so cells left by either kind are on offer.
TEST_F(KXCollectionTableViewTest, ARowCellIsReusedOnlyByRowsOfItsCountAndItemSize)
{
    // One row on screen at a time: the rows of the second section can only
    // get cells that rows of the first one left.
    screen.sections = {{3, ui::Size(100, 50)}, {8, ui::Size(70, 50)}, {3, ui::Size(100, 50)}};
    KXCollectionTableView *view = grid(ui::Rect(0, 0, 320, 50));
    ASSERT_EQ(view->numberInRowInSection().value("1").toInt(), 4);
    // 320 / 4 is a slot of 80, and (80 - 70) / 2 puts the first item at 5.
    const std::vector<double> fourSlots{5, 85, 165, 245};
    for (double y : {50.0, 100.0, 150.0, 100.0, 50.0, 0.0}) {
        view->tableView()->setContentOffset({0, y});
        view->layoutIfNeeded();
        for (const ui::IndexPath &row : view->tableView()->indexPathsForVisibleRows()) {
            const std::vector<double> expected =
                row.section == 1 ? fourSlots : std::vector<double>{3.333, 110, 216.667};
            EXPECT_TRUE(sameXs(slotXs(view, row.section, row.row), expected))
                << "row " << row << " at offset " << y;
        }
    }
}

// A touch is reported first and is followed by a select or a cancel. The drag moves 70 points up,
// so the table takes it over for scrolling and no select follows.
TEST_F(KXCollectionTableViewTest, TouchesCancelsAndTapsOfItemsAreReported)
{
    screen.sections = {{30, ui::Size(100, 50)}};
    KXCollectionTableView *view = grid(ui::Rect(0, 0, 320, 200));
    ui::View *item = view->itemViewAtIndex(ui::IndexPath::forItem(4, 0));
    ASSERT_NE(item, nullptr);
    ui::test::tap(item);
    EXPECT_EQ(screen.events, (std::vector<std::string>{"touch 0-4", "select 0-4"}));
    EXPECT_FALSE(view->tableView()->indexPathForSelectedRow()) << "the tap is the item's, not the row's";

    screen.events.clear();
    ui::test::pan(item, {50, 30}, {50, -40});
    EXPECT_EQ(screen.events, (std::vector<std::string>{"touch 0-4", "cancel 0-4"})) << "a drag scrolls instead";
    EXPECT_GT(view->tableView()->contentOffset().y, 0);

    screen.events.clear();
    view->tableView()->setContentOffset({0, 0});
    view->layoutIfNeeded();
    ui::View *again = view->itemViewAtIndex(ui::IndexPath::forItem(7, 0));
    ASSERT_NE(again, nullptr);
    ui::test::tap(again);
    EXPECT_EQ(screen.events, (std::vector<std::string>{"touch 0-7", "select 0-7"})) << "a cancel is told once";
}

namespace {

class KXCollectionTableViewShotTest : public ThemeShotFixture {
protected:
    CollectionGridScreen screen;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, KXCollectionTableViewShotTest,
                         ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

// A full row has 4 items: (320 - 10) / 75 = 4.13. In x they cover 10 to 80, 85 to 155, 160 to 230
// and 235 to 305; the grid starts at y = 100 and rows are 60 tall, so the seven items end at 220.
TEST_P(KXCollectionTableViewShotTest, ItemsSitInTheirSlotsInBothThemes)
{
    const QColor ground = tableColor(night(), "B2");
    const QColor item(215, 77, 30);
    screen.sections = {{7, ui::Size(70, 60)}};
    screen.spacing = 5;
    screen.itemColor = item;
    auto *view = new KXCollectionTableView(ui::Rect(0, 100, 320, 200));
    view->setBackgroundColor(ground);
    view->setLeftMargen(10);
    window->addSubview(view);
    view->setDelegate(&screen);
    const QImage image = keep(ui::test::renderHost(&host), "KXCollectionTableView");
    ASSERT_FALSE(image.isNull());

    // The night cover darkens whatever is under it alike, so compare with
    // the screen's own ground rather than with table colours.
    const QColor shownGround = image.pixelColor(5, 130);
    const QColor shownItem = image.pixelColor(12, 130);
    // If both looked alike, the probes below would pass whatever was drawn.
    EXPECT_NE(shownGround, shownItem);
    struct Probe {
        int x, y;
        bool item;
    };
    // 82 falls in the gap between two items, 308 past the last one, and 162 just inside the second
    // row, which follows without a gap. At (237, 170) lies the hidden eighth slot, and y = 230 is
    // below both rows.
    const Probe probes[] = {
        {12, 102, true},  {78, 158, true},  {82, 130, false}, {87, 130, true},  {237, 130, true},
        {303, 130, true}, {308, 130, false}, {12, 162, true},  {12, 170, true}, {237, 170, false},
        {87, 230, false}, {12, 230, false},
    };
    for (const Probe &p : probes) {
        EXPECT_EQ(image.pixelColor(p.x, p.y), p.item ? shownItem : shownGround) << p.x << ", " << p.y;
    }
    if (!night()) {
        EXPECT_EQ(shownItem, item);
    }
}
