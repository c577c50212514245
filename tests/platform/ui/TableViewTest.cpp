/*
 * Runs a TableView in a window against in-memory data sources and checks its layout, cell reuse,
 * section views, selection, swipe-to-delete and row updates. Model holds the rows and heights the
 * table asks for and notes what the table reports back; its subclasses add editing or count the
 * questions. The fixture's makeTable wires a model to a new table and counts the cells built. A
 * test then scrolls, touches or edits the model, and compares the table's geometry, its cells and
 * the noted events. Row edits go into the model before the table acts on them, since it checks its
 * counts against the model.
 */
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QPointer>
#include <QStringList>

#include <map>

using namespace ui;

namespace {

// Takes the row first and the section second, the reverse of the noted events: row(3, 1) is noted
// as "1.3".
IndexPath row(int r, int s = 0)
{
    return IndexPath::forRow(r, s);
}

// Titles count from 0, so numberedRows("r", 3) gives r0, r1, r2. A title goes on naming the row's
// first position after inserts and deletes, which is how the update tests follow a row.
QStringList numberedRows(const QString &prefix, int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << prefix + QString::number(i);
    return rows;
}

// Rows by title, heights by function; notes what the table asks and tells.
class Model : public TableViewDataSource, public TableViewDelegate {
public:
    // Starts as one section without rows, not as no sections; a test that appends sections has to
    // clear it first.
    std::vector<QStringList> sections{QStringList()};
    // Left empty, it makes heightForRow answer nullopt, and the table falls back on its own row
    // height, which the tests take to be 44.
    std::function<double(const IndexPath &)> height;
    // A section missing here gets nullopt, which leaves the choice to the table: no height in a
    // plain table, but an 18-point footer in a grouped one.
    std::map<int, double> headerHeights, footerHeights;
    bool sectionViews = false;
    // The pointers do not own the labels and turn null when one is deleted, which lets a test see
    // when a view goes.
    std::vector<QPointer<View>> handed; // the section views given to the table
    bool highlightable = true;
    QStringList events;
    int displayed = 0;

    int numberOfSections(TableView &) override { return int(sections.size()); }
    int numberOfRows(TableView &, int section) override { return int(sections[size_t(section)].size()); }
    TableViewCell *cellForRow(TableView &table, const IndexPath &p) override
    {
        TableViewCell *cell = table.dequeueReusableCell("row", p);
        cell->textLabel()->setText(sections[size_t(p.section)][p.row]);
        return cell;
    }
    std::optional<double> heightForRow(TableView &, const IndexPath &p) override
    {
        return height ? std::optional<double>(height(p)) : std::nullopt;
    }
    std::optional<double> heightForHeaderInSection(TableView &, int s) override
    {
        const auto it = headerHeights.find(s);
        return it == headerHeights.end() ? std::nullopt : std::optional<double>(it->second);
    }
    std::optional<double> heightForFooterInSection(TableView &, int s) override
    {
        const auto it = footerHeights.find(s);
        return it == footerHeights.end() ? std::nullopt : std::optional<double>(it->second);
    }
    View *viewForHeaderInSection(TableView &, int s) override { return sectionView("header", s); }
    View *viewForFooterInSection(TableView &, int s) override { return sectionView("footer", s); }
    void willDisplayCell(TableView &, TableViewCell &, const IndexPath &) override { ++displayed; }
    bool shouldHighlightRow(TableView &, const IndexPath &) override { return highlightable; }
    void didSelectRow(TableView &, const IndexPath &p) override { note("select", p); }
    void didDeselectRow(TableView &, const IndexPath &p) override { note("deselect", p); }

    void note(const QString &what, const IndexPath &p)
    {
        events << QString("%1 %2.%3").arg(what).arg(p.section).arg(p.row);
    }

private:
    View *sectionView(const QString &kind, int s)
    {
        // With section views on, each call makes a new label and hands it over without a parent.
        // The text records the section it was asked for, so tests can tell the labels apart.
        if (!sectionViews)
            return nullptr;
        auto *label = new Label();
        label->setText(QString("%1 %2").arg(kind).arg(s));
        handed.push_back(label);
        return label;
    }
};

// The same with swipe-to-delete.
class EditableModel : public Model, public TableViewEditingDataSource {
public:
    bool editable = true;
    QString deleteTitle = "删除";
    // False plays a data source that is told of the commit but keeps the row.
    bool removeOnCommit = true;

    bool canEditRow(TableView &, const IndexPath &) override { return editable; }
    QString titleForDeleteConfirmationButton(TableView &, const IndexPath &) override { return deleteTitle; }
    void commitEditingStyle(TableView &table, TableViewCellEditingStyle style, const IndexPath &p) override
    {
        if (style != TableViewCellEditingStyle::Delete)
            return;
        // Noted before the early return, so a test sees the commit whether or not the row is
        // removed.
        note("commit", p);
        if (!removeOnCommit)
            return;
        // The row leaves the data before the table hears of it: the table sets its old count less
        // the deleted row against what numberOfRows now answers, and counts that do not add up end
        // in a reload.
        sections[size_t(p.section)].removeAt(p.row);
        table.deleteRows({p}, TableViewRowAnimation::Automatic);
    }
};

// Counts the questions the table asks, to show what a scroll step costs.
class CountingModel : public Model {
public:
    int cellsAsked = 0;
    int heightsAsked = 0;

    TableViewCell *cellForRow(TableView &table, const IndexPath &p) override
    {
        ++cellsAsked;
        return Model::cellForRow(table, p);
    }
    std::optional<double> heightForRow(TableView &table, const IndexPath &p) override
    {
        ++heightsAsked;
        return Model::heightForRow(table, p);
    }
};

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Animation::setCompleteImmediately(true);
        host.show();
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The model is a local of the test body and already gone here, so the table's pointers to
        // it are cleared before anything else is done with the table. Tests that delete the table
        // set the member to nullptr, which skips this.
        if (table) {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
        Animation::setCompleteImmediately(false);
    }
    // Follows the order the first layout needs: the cell factory before the data source, whose
    // cellForRow dequeues "row", and both before layoutIfNeeded, after which the first cells
    // exist. It overwrites the table member without deleting the old table, so a test that calls
    // it again deletes that one first.
    TableView *makeTable(Model &model, TableViewStyle style = TableViewStyle::Plain)
    {
        table = new TableView(Rect(0, 0, 320, 480), style);
        table->registerCell("row", [this](const QString &id) {
            // Runs when a cell has to be built rather than reused, so created counts the cells
            // ever made, not the rows shown.
            ++created;
            return new TableViewCell(TableViewCellStyle::Default, id);
        });
        table->setDataSource(&model);
        table->setDelegate(&model);
        window.addSubview(table);
        table->layoutIfNeeded();
        return table;
    }
    // Cells on screen, and all cells the table holds (shown or waiting).
    int shownCells() const
    {
        int n = 0;
        // Cells waiting for reuse remain subviews of the table and are only hidden, so they are
        // left out here but counted in heldCells.
        for (View *v : table->subviews())
            if (qobject_cast<TableViewCell *>(v) && !v->isHidden())
                ++n;
        return n;
    }
    int heldCells() const
    {
        int n = 0;
        for (View *v : table->subviews())
            n += qobject_cast<TableViewCell *>(v) != nullptr;
        return n;
    }
    QString titleAt(const IndexPath &p)
    {
        // A row out of sight may have no cell; "(none)" then fails a comparison with a readable
        // message instead of following a null pointer.
        TableViewCell *cell = table->cellForRow(p);
        return cell ? cell->textLabel()->text() : QString("(none)");
    }

    // Declared before window, which takes its address, and so also destroyed after it.
    HostWindow host;
    Window window{&host};
    TableView *table = nullptr;
    int created = 0;
};

TEST_F(TableViewTest, TenThousandRowsKeepAScreenfulOfCellsReusedToTheEnd)
{
    Model model;
    model.sections = {numberedRows("row ", 10000)};
    makeTable(model);
    EXPECT_EQ(table->contentSize(), Size(320, 10000 * 44.0));
    // 480 / 44 is 10.9, so 11 rows fill the height, and one more shows when the first and last are
    // both cut: 12.
    const int screenful = int(std::ceil(480 / 44.0)) + 1;

    int most = 0;
    // Steps of 37 are shorter than a row, so no row is jumped over, and they stop at many
    // different points within a row. At y 74 the first visible row is int(74 / 44), row 1.
    for (double y = 0; y <= 10000 * 44.0 - 480; y += 37) {
        table->setContentOffset({0, y});
        const std::vector<IndexPath> visible = table->indexPathsForVisibleRows();
        ASSERT_FALSE(visible.empty()) << "at " << y;
        EXPECT_EQ(visible.front().row, int(y / 44)) << "at " << y;
        EXPECT_EQ(int(visible.size()), shownCells()) << "only the visible rows have cells on screen, at " << y;
        most = std::max(most, int(visible.size()));
        for (const IndexPath &p : visible)
            ASSERT_EQ(titleAt(p), "row " + QString::number(p.row)) << "a reused cell shows its new row";
    }
    // The loop's last stop is 439486, 34 points short of the end, so the very end is reached here.
    table->scrollToRow(row(9999), TableViewScrollPosition::Bottom, false);
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), row(9999));
    EXPECT_LE(most, screenful);
    EXPECT_LE(created, screenful + 1) << "cells were made once and reused all the way";
    EXPECT_LE(heldCells(), created);
    EXPECT_GT(model.displayed, 9000) << "every row was displayed on the way";
}

TEST_F(TableViewTest, SectionsLieWhereTheDelegatesHeightsPutThem)
{
    Model model;
    model.sections = {{"a", "b"}, {}, {"c", "d", "e"}};
    // Heights grow down a section: 40, 50, 60. Section 0 is 30 + 40 + 50 + 10 = 130 high, section
    // 1 only its 20-point header, and section 2 is 150 + 15 = 165. With the 50-point table header
    // they add up to 365, less than the 480 shown, so all the section views are on screen.
    model.height = [](const IndexPath &p) { return 40.0 + 10 * p.row; };
    model.headerHeights = {{0, 30}, {1, 20}};
    model.footerHeights = {{0, 10}, {2, 15}};
    model.sectionViews = true;
    makeTable(model);
    auto *top = new View(Rect(0, 0, 320, 50));
    // Set after the first layout, so the finished sections have to move down by 50; the rects
    // below are read only after the new layout.
    table->setTableHeaderView(top);
    table->layoutIfNeeded();

    struct Case {
        const char *desc;
        Rect actual, expected;
    } cases[] = {
        {"table header", top->frame(), {0, 0, 320, 50}},
        {"header 0", table->rectForHeaderInSection(0), {0, 50, 320, 30}},
        {"row 0.0", table->rectForRow(row(0, 0)), {0, 80, 320, 40}},
        {"row 0.1", table->rectForRow(row(1, 0)), {0, 120, 320, 50}},
        {"footer 0", table->rectForFooterInSection(0), {0, 170, 320, 10}},
        {"section 0", table->rectForSection(0), {0, 50, 320, 130}},
        {"header 1 of an empty section", table->rectForHeaderInSection(1), {0, 180, 320, 20}},
        {"footer 1 (none)", table->rectForFooterInSection(1), {0, 200, 320, 0}},
        {"header 2 (none)", table->rectForHeaderInSection(2), {0, 200, 320, 0}},
        {"row 2.2", table->rectForRow(row(2, 2)), {0, 290, 320, 60}},
        {"footer 2", table->rectForFooterInSection(2), {0, 350, 320, 15}},
        {"no such row", table->rectForRow(row(3, 0)), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.desc;
    EXPECT_EQ(table->contentSize().height, 365);

    struct ViewCase {
        View *view;
        QString text;
        Rect frame;
    } views[] = {
        {table->headerViewForSection(0), "header 0", {0, 50, 320, 30}},
        {table->footerViewForSection(0), "footer 0", {0, 170, 320, 10}},
        {table->headerViewForSection(1), "header 1", {0, 180, 320, 20}},
        {table->footerViewForSection(2), "footer 2", {0, 350, 320, 15}},
    };
    for (const ViewCase &v : views) {
        ASSERT_NE(v.view, nullptr) << v.text.toStdString();
        EXPECT_EQ(v.view->accessibleText(), v.text);
        EXPECT_EQ(v.view->frame(), v.frame) << v.text.toStdString();
        EXPECT_EQ(v.view->superview(), table);
    }
    EXPECT_EQ(table->headerViewForSection(2), nullptr) << "no view where the height is 0";

    // A row's top edge belongs to it: 79 is still in header 0 and 80 is in row 0.0. 175 falls in
    // footer 0, 289 in the last point of row 2.1, which ends at 290, and x 330 is outside the
    // 320-wide table.
    struct PointCase {
        Point point;
        std::optional<IndexPath> path;
    } points[] = {
        {{10, 79}, std::nullopt}, {{10, 80}, row(0, 0)},   {{10, 169.9}, row(1, 0)},
        {{10, 175}, std::nullopt}, {{10, 289}, row(1, 2)}, {{330, 100}, std::nullopt},
    };
    for (const PointCase &c : points)
        EXPECT_EQ(table->indexPathForRow(c.point), c.path) << c.point;
}

TEST_F(TableViewTest, PlainHeadersStayPinnedUntilTheirSectionPushesThemOut)
{
    Model model;
    model.sections = {numberedRows("a", 20), numberedRows("b", 20)};
    model.headerHeights = {{0, 30}, {1, 30}};
    model.sectionViews = true;
    makeTable(model);
    // Section 0: header 0..30, rows 30..910; section 1 starts at 910.
    struct Case {
        const char *desc;
        double offset;
        double header0Y;
    } cases[] = {
        {"at rest", 0, 0},
        {"scrolled into the section", 300, 300},
        {"pushed up by the next section", 900, 880},
    };
    // At 900 a pinned header would reach down to 930, over section 1, which starts at 910. Its
    // bottom is held at 910 instead, which gives y 880.
    for (const Case &c : cases) {
        table->setContentOffset({0, c.offset});
        View *header = table->headerViewForSection(0);
        ASSERT_NE(header, nullptr) << c.desc;
        EXPECT_EQ(header->frame().y(), c.header0Y) << c.desc;
    }
    // Section 1 runs from 910, so at 1000 its own header is the pinned one.
    table->setContentOffset({0, 1000});
    EXPECT_EQ(table->headerViewForSection(0), nullptr) << "gone with its section";
    EXPECT_EQ(table->headerViewForSection(1)->frame().y(), 1000);

    // The top inset covers the first 64 points of the view, so the header has to stand at 300 +
    // 64.
    table->setContentInset({64, 0, 0, 0});
    table->setContentOffset({0, 300});
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 364) << "pinned below the top inset";
}

TEST_F(TableViewTest, GroupedHeadersScrollWithTheirSection)
{
    Model model;
    model.sections = {numberedRows("a", 20), numberedRows("b", 20)};
    model.headerHeights = {{0, 30}, {1, 30}};
    model.sectionViews = true;
    makeTable(model, TableViewStyle::Grouped);
    // Header 0 lies at 0 to 30 and does not follow the scroll in this style, so at 300 it is out
    // of sight and has no view.
    table->setContentOffset({0, 300});
    EXPECT_EQ(table->headerViewForSection(0), nullptr) << "scrolled away";
    EXPECT_EQ(table->rectForFooterInSection(0).height(), 18) << "grouped sections are apart by default";
}

TEST_F(TableViewTest, ASectionViewHandedOverOutOfSightIsKeptAndGoesWithTheTable)
{
    // A grouped section of 20 rows: its footer (18 high, at 910) is asked for
    // with the section's first screenful but lies below it.
    Model model;
    model.sections = {numberedRows("a", 20), numberedRows("b", 20)};
    model.headerHeights = {{0, 30}, {1, 30}};
    model.sectionViews = true;
    // Finds the first label still alive with this text; deleted ones are null and skipped. The
    // loop below clears handed before each new table, so an earlier table's label cannot be found
    // by mistake.
    auto footerOfTheFirstSection = [&]() -> QPointer<View> {
        for (const QPointer<View> &v : model.handed)
            if (v && v->accessibleText() == "footer 0")
                return v;
        return nullptr;
    };

    makeTable(model, TableViewStyle::Grouped);
    QPointer<View> footer = footerOfTheFirstSection();
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->superview(), nullptr) << "out of sight";
    // The footer has no superview, so only the table's hold on it can keep it from being deleted
    // here.
    View::deleteUnclaimedViews();
    ASSERT_TRUE(footer) << "kept for when it comes into view";
    // At 600 the view reaches down to 1080 and takes in the footer at 910. The view handed over
    // earlier has to appear, not a second one asked from the model.
    table->setContentOffset({0, 600});
    EXPECT_EQ(table->footerViewForSection(0), footer.data());
    delete table;
    table = nullptr;

    // Two ways for the table to give up a footer it has not shown. The lambdas reach the table
    // through the member, so they act on the one made in each turn.
    struct Case {
        const char *desc;
        std::function<void()> release;
    } cases[] = {
        {"a reload", [&] { table->reloadData(); }},
        {"the table going", [&] {
             delete table;
             table = nullptr;
         }},
    };
    for (const Case &c : cases) {
        model.handed.clear();
        makeTable(model, TableViewStyle::Grouped);
        footer = footerOfTheFirstSection();
        ASSERT_TRUE(footer) << c.desc;
        ASSERT_EQ(footer->superview(), nullptr) << c.desc;
        // footer still points to the view handed over before this step, so after a reload it is
        // the old footer that has to be gone, not the new one.
        c.release();
        View::deleteUnclaimedViews();
        EXPECT_TRUE(footer.isNull()) << c.desc << ": the never shown view goes too";
        delete table;
        table = nullptr;
    }
}

TEST_F(TableViewTest, ScrollToRowPlacesTheRowAsAsked)
{
    Model model;
    model.sections = {numberedRows("r", 100)};
    // Each pair of rows takes 40 + 60 = 100 points, so 100 rows make 5000.
    model.height = [](const IndexPath &p) { return p.row % 2 ? 60.0 : 40.0; };
    makeTable(model);
    // Row 10 starts at 5 * 100 = 500 and is 40 high.
    struct Case {
        const char *desc;
        IndexPath path;
        TableViewScrollPosition position;
        double from, expected;
    } cases[] = {
        {"top", row(10), TableViewScrollPosition::Top, 0, 500},
        {"middle", row(10), TableViewScrollPosition::Middle, 0, 500 + 20 - 240},
        {"bottom", row(10), TableViewScrollPosition::Bottom, 0, 540 - 480},
        {"none, already visible", row(10), TableViewScrollPosition::None, 300, 300},
        {"none, below", row(10), TableViewScrollPosition::None, 0, 60},
        {"none, above", row(10), TableViewScrollPosition::None, 800, 500},
        {"top of the last row stops at the end", row(99), TableViewScrollPosition::Top, 0, 5000 - 480},
        {"bottom of the first row stops at the start", row(0), TableViewScrollPosition::Bottom, 300, 0},
    };
    // Row 10 spans 500 to 540. Middle puts its centre, 520, at half of 480: offset 280. None moves
    // only as far as needed: from 0 the row is below the view, so its bottom goes to the lower
    // edge, 60; from 800 it is above, so its top goes to the upper edge, 500. Offsets are clamped
    // to 0 and 4520: row 99 starts at 4940, and the bottom of row 0 would ask for 40 - 480 = -440.
    for (const Case &c : cases) {
        table->setContentOffset({0, c.from});
        table->scrollToRow(c.path, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.expected) << c.desc;
    }
}

TEST_F(TableViewTest, TapsHighlightAndSelectRows)
{
    Model model;
    model.sections = {numberedRows("r", 30)};
    makeTable(model);

    // y 66 lies in row 1, from 44 to 88. The press only highlights; the selection and its event
    // wait for the release.
    test::press(table, {100, 66});
    TableViewCell *pressed = table->cellForRow(row(1));
    EXPECT_TRUE(pressed->isHighlighted()) << "highlighted as the finger goes down";
    EXPECT_TRUE(model.events.isEmpty());
    test::release(table, {100, 66});
    EXPECT_FALSE(pressed->isHighlighted());
    EXPECT_TRUE(pressed->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), row(1));

    // y 150 lies in row 3. With single selection the old row is deselected before the new one is
    // selected, and the noted events check that order.
    test::tap(table, Point(100, 150));
    EXPECT_EQ(model.events, (QStringList{"select 0.1", "deselect 0.1", "select 0.3"}));
    EXPECT_FALSE(pressed->isSelected());
    EXPECT_TRUE(table->cellForRow(row(3))->isSelected());

    model.events.clear();
    // Row 3 is still selected from above. In this mode a tap toggles its own row and leaves the
    // others, so the first tap adds row 4 and the second takes row 3 away.
    table->setAllowsMultipleSelection(true);
    test::tap(table, Point(100, 200));
    test::tap(table, Point(100, 150));
    EXPECT_EQ(model.events, (QStringList{"select 0.4", "deselect 0.3"}));
    EXPECT_EQ(table->indexPathsForSelectedRows(), std::vector<IndexPath>{row(4)});

    model.events.clear();
    // Row 4 is dropped from the selection as well, without a deselect event.
    table->setAllowsSelection(false);
    test::tap(table, Point(100, 20));
    EXPECT_TRUE(model.events.isEmpty());
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty());

    table->setAllowsSelection(true);
    model.highlightable = false;
    test::tap(table, Point(100, 20));
    EXPECT_TRUE(model.events.isEmpty()) << "a row that may not highlight is not selected by touch";
}

TEST_F(TableViewTest, ADragIsNotATap)
{
    Model model;
    model.sections = {numberedRows("r", 60)};
    makeTable(model);
    // The touches go to the window, whose coordinates stay still while the content moves under the
    // finger; points given to the table itself are in its scrolled content.
    test::press(&window, {100, 300});
    EXPECT_TRUE(table->cellForRow(row(6))->isHighlighted());
    for (int y = 290; y >= 150; y -= 10)
        test::moveTo(&window, {100, double(y)}, 0.03);
    EXPECT_FALSE(table->cellForRow(row(6))->isHighlighted()) << "scrolling takes the highlight away";
    test::release(&window, {100, 150});
    EXPECT_TRUE(model.events.isEmpty());
    // The finger moves 150 points in all; the looser bound leaves room for a stretch in which the
    // table does not follow yet.
    EXPECT_GT(table->contentOffset().y, 100);
}

TEST_F(TableViewTest, SelectionFromCodeTellsNobodyAndSurvivesScrolling)
{
    Model model;
    model.sections = {numberedRows("r", 200)};
    makeTable(model);
    table->selectRow(row(2), false, TableViewScrollPosition::None);
    EXPECT_TRUE(table->cellForRow(row(2))->isSelected());
    // At 3000 the first visible row is 68, so row 2 is far out of view and its cell is free to
    // serve another row.
    table->setContentOffset({0, 3000});
    table->layoutIfNeeded();
    for (TableViewCell *cell : table->visibleCells())
        EXPECT_FALSE(cell->isSelected()) << "a reused cell does not keep the old selection";
    table->setContentOffset({0, 0});
    EXPECT_TRUE(table->cellForRow(row(2))->isSelected()) << "the selection belongs to the row";
    table->deselectRow(row(2), true);
    EXPECT_FALSE(table->cellForRow(row(2))->isSelected());
    EXPECT_TRUE(model.events.isEmpty());
}

TEST_F(TableViewTest, SwipeToDeleteAsksTheDataSource)
{
    EditableModel model;
    model.sections = {numberedRows("r", 10)};
    // Differs from the model's default title, so finding it shows that the table asked the data
    // source.
    model.deleteTitle = "移除";
    makeTable(model);

    struct Case {
        const char *desc;
        bool editable;
        bool expectButton;
    } cases[] = {{"a row that may not be edited", false, false}, {"an editable row", true, true}};
    // The row that may not be edited comes first, because the second case leaves its button open
    // for the steps below. y 110 is in row 2, from 88 to 132.
    for (const Case &c : cases) {
        model.editable = c.editable;
        test::pan(table, {300, 110}, {150, 112}, 0.2);
        View *button = test::findViewWithText(table, "移除");
        EXPECT_EQ(button != nullptr, c.expectButton) << c.desc;
        EXPECT_EQ(table->swipedRow().has_value(), c.expectButton) << c.desc;
        EXPECT_EQ(table->contentOffset(), Point(0, 0)) << c.desc << ": the table does not scroll sideways";
    }
    TableViewCell *swiped = table->cellForRow(row(2));
    EXPECT_LT(swiped->contentView()->frame().x(), -60) << "the content slid aside";
    View *button = test::findViewWithText(table, "移除");
    ASSERT_NE(button, nullptr);
    EXPECT_GT(button->frame().width(), 60);

    // Leads to commitEditingStyle, which removes r2 from the data and calls deleteRows while the
    // tap is still being handled.
    test::tap(button);
    EXPECT_EQ(model.events, QStringList{"commit 0.2"});
    EXPECT_EQ(table->numberOfRows(0), 9);
    EXPECT_EQ(titleAt(row(2)), "r3") << "the next row moved up";
    EXPECT_FALSE(table->swipedRow());
    // Lets the event loop run before looking again, since the button need not be gone as soon as
    // the tap returns.
    test::runFor(10);
    EXPECT_EQ(test::findViewWithText(table, "移除"), nullptr);
}

TEST_F(TableViewTest, AnOpenDeleteButtonClosesOnATouchElsewhere)
{
    EditableModel model;
    model.sections = {numberedRows("r", 10)};
    makeTable(model);
    test::pan(table, {300, 110}, {100, 110}, 0.2);
    ASSERT_EQ(table->swipedRow(), row(2));
    // y 300 lies in row 6, which an ordinary tap would select; here the touch is spent on closing
    // the button.
    test::tap(table, Point(100, 300));
    EXPECT_FALSE(table->swipedRow());
    EXPECT_TRUE(model.events.isEmpty()) << "the touch that closes selects nothing";
    EXPECT_EQ(table->cellForRow(row(2))->contentView()->frame().x(), 0);

    // Without the editing interface there is nothing to swipe.
    Model plain;
    // Same rows and same pan as above, so the missing interface is the difference that counts.
    plain.sections = {numberedRows("r", 10)};
    table->setDataSource(&plain);
    table->setDelegate(&plain);
    table->reloadData();
    test::pan(table, {300, 110}, {100, 110}, 0.2);
    EXPECT_FALSE(table->swipedRow());
}

TEST_F(TableViewTest, InsertAndDeleteCarryTheCellsOver)
{
    Model model;
    model.sections = {numberedRows("r", 20)};
    makeTable(model);
    table->selectRow(row(5), false, TableViewScrollPosition::None);
    TableViewCell *cellOf3 = table->cellForRow(row(3));
    TableViewCell *cellOf2 = table->cellForRow(row(2));

    // The data changes first, then the table is told. Taking out r2 moves r3 from 132 to 88 and
    // the selected r5 from row 5 to row 4.
    model.sections[0].removeAt(2);
    table->deleteRows({row(2)}, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->cellForRow(row(2)), cellOf3) << "the cell of the next row moved up with it";
    EXPECT_EQ(cellOf3->frame().y(), 88);
    for (TableViewCell *cell : table->visibleCells())
        EXPECT_NE(cell->textLabel()->text(), "r2") << "the deleted row's cell left (or serves another row)";
    // Either outcome is allowed: the cell waits hidden, or it already shows another row.
    EXPECT_TRUE(cellOf2->isHidden() || table->indexPathForCell(cellOf2).has_value());
    EXPECT_EQ(table->indexPathForSelectedRow(), row(4)) << "the selection follows its row";

    // The rows are now new, r0, r1, r3, r4, r5, so r3 is row 3 again and the selected r5 is row 5.
    model.sections[0].insert(0, "new");
    table->insertRows({row(0)}, TableViewRowAnimation::None);
    EXPECT_EQ(titleAt(row(0)), "new");
    EXPECT_EQ(table->cellForRow(row(3)), cellOf3);
    EXPECT_EQ(table->indexPathForSelectedRow(), row(5));

    // Deletes are counted in the rows before the update and inserts in the rows after it. Old rows
    // 0 and 1, new and r0, go, which leaves r1, r3, r4; x then lands at row 1, giving r1, x, r3,
    // r4, r5. Until endUpdates the table goes on answering with its old rows, although the model
    // has already changed.
    table->beginUpdates();
    model.sections[0].removeAt(0);
    model.sections[0].removeAt(0);
    model.sections[0].insert(1, "x");
    table->deleteRows({row(0), row(1)}, TableViewRowAnimation::Automatic);
    table->insertRows({row(1)}, TableViewRowAnimation::Automatic);
    EXPECT_EQ(table->cellForRow(row(3)), cellOf3) << "nothing changes before endUpdates";
    table->endUpdates();
    QStringList shown;
    for (int r = 0; r < 5; ++r)
        shown << titleAt(row(r));
    EXPECT_EQ(shown, (QStringList{"r1", "x", "r3", "r4", "r5"}));
    EXPECT_EQ(table->cellForRow(row(2)), cellOf3);
    EXPECT_EQ(table->indexPathForSelectedRow(), row(4));

    // Counts that do not add up fall back to a reload.
    model.sections[0] << "a" << "b";
    // The table holds 19 rows and is told of one more, but the model now has 21.
    table->insertRows({row(0)}, TableViewRowAnimation::None);
    EXPECT_EQ(table->numberOfRows(0), int(model.sections[0].size()));
    EXPECT_EQ(titleAt(row(0)), "r1");
}

TEST_F(TableViewTest, SectionUpdatesMoveTheirViews)
{
    Model model;
    model.sections = {{"a"}, {"b"}, {"c"}};
    model.headerHeights = {{0, 20}, {1, 20}, {2, 20}};
    model.sectionViews = true;
    makeTable(model);
    // Kept to check identity: the view has to move with its section instead of being replaced.
    // Each section is 20 + 44 = 64 high, so this header starts at 128 and goes to 64 once b is
    // gone.
    View *headerOfC = table->headerViewForSection(2);
    ASSERT_NE(headerOfC, nullptr);

    model.sections.erase(model.sections.begin() + 1);
    table->deleteSections({1}, TableViewRowAnimation::None);
    EXPECT_EQ(table->headerViewForSection(1), headerOfC);
    EXPECT_EQ(headerOfC->frame().y(), 64);
    EXPECT_EQ(titleAt(row(0, 1)), "c");

    // With z in front, a is section 1 and c is section 2 again, still with the same header view,
    // while the new section gets a label of its own.
    model.sections.insert(model.sections.begin(), QStringList{"z"});
    model.headerHeights[2] = 20;
    table->insertSections({0}, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->headerViewForSection(2), headerOfC);
    EXPECT_EQ(table->headerViewForSection(0)->accessibleText(), "header 0");
    EXPECT_EQ(titleAt(row(0, 0)), "z");
}

TEST_F(TableViewTest, HeightsChangedBetweenBeginAndEndUpdatesMoveTheRows)
{
    Model model;
    model.sections = {numberedRows("r", 10)};
    double tall = 44;
    model.height = [&](const IndexPath &p) { return p.row == 0 ? tall : 44.0; };
    makeTable(model);
    TableViewCell *second = table->cellForRow(row(1));
    tall = 100;
    // An update without any changes still asks for the heights again. The height function reads
    // tall by reference, so row 0 becomes 100 high and row 1 starts there, keeping its cell.
    table->beginUpdates();
    table->endUpdates();
    EXPECT_EQ(second->frame().y(), 100);
    EXPECT_EQ(table->cellForRow(row(1)), second);
}

TEST_F(TableViewTest, ReloadAsksAgainAndReusesTheCells)
{
    Model model;
    model.sections = {numberedRows("r", 50)};
    makeTable(model);
    // Fifty rows have already filled the screen with cells, so the five new rows need none built.
    const int before = created;
    model.sections = {numberedRows("s", 5)};
    table->reloadData();
    EXPECT_EQ(titleAt(row(0)), "s0");
    EXPECT_EQ(table->visibleCells().size(), 5u);
    EXPECT_EQ(created, before) << "the old rows' cells serve the new ones";

    model.sections[0][1] = "changed";
    table->reloadRows({row(1)}, TableViewRowAnimation::None);
    EXPECT_EQ(titleAt(row(1)), "changed");
}

TEST_F(TableViewTest, ASidewaysTableLaysRowsFromLeftToRight)
{
    Model model;
    model.sections = {numberedRows("p", 6)};
    model.height = [](const IndexPath &p) { return 100.0 + 50 * p.row; };
    // Set up by hand, because makeTable lays the table out before a test could change the
    // direction.
    table = new TableView(Rect(0, 0, 320, 200));
    table->registerCell("row", [](const QString &id) { return new TableViewCell(TableViewCellStyle::Default, id); });
    table->setScrollDirection(TableViewScrollDirection::Horizontal);
    table->setDataSource(&model);
    table->setDelegate(&model);
    window.addSubview(table);
    // The delegate's height serves as a width here: rows are 100, 150 and 200 wide, so row 2
    // starts at 250, ends at 450 and takes the table's full height.
    EXPECT_EQ(table->rectForRow(row(2)), Rect(250, 0, 200, 200));
    EXPECT_EQ(table->contentSize(), Size(100 + 150 + 200 + 250 + 300 + 350, 200));
    // The view is 320 wide, so row 2 shows only its first 70 points and still counts as visible.
    EXPECT_EQ(table->indexPathsForVisibleRows(), (std::vector<IndexPath>{row(0), row(1), row(2)}));
    table->setContentOffset({500, 0});
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), row(3)) << "row 2 ends at 450";
    EXPECT_EQ(table->indexPathForRow({460, 10}), row(3));
}

// Counts the times each watched widget was hidden.
class HideCounter : public QObject {
public:
    // Reading with [] adds a 0 for a widget without an entry, so a cell that was not hidden reads
    // as 0.
    std::map<const QObject *, int> hides;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides[watched];
        // False lets the event go on to the widget, so watching does not change what it does.
        return false;
    }
};

TEST_F(TableViewTest, ACellTakenForANewRowInTheSameStepStaysShownAndTheRestAreHidden)
{
    Model model;
    model.sections = {numberedRows("row ", 200)};
    makeTable(model);
    // Past the first screens first, so that the pool holds cells as well.
    table->setContentOffset({0, 44 * 30});
    table->layoutIfNeeded();
    table->setContentOffset({0, 44 * 30 + 200});
    table->layoutIfNeeded();
    // A screen on, a few rows on, then onto a row's edge, where one row
    // fewer shows and a cell is left over.
    for (const double to : {44 * 30 + 200 + 480.0, 44 * 56 + 16.0, 44 * 60.0}) {
        // Each step gets a new counter, put on the cells that exist before the scroll, so hides
        // from earlier steps do not count.
        HideCounter counter;
        for (View *v : table->subviews())
            if (qobject_cast<TableViewCell *>(v))
                v->installEventFilter(&counter);
        const std::vector<IndexPath> before = table->indexPathsForVisibleRows();
        table->setContentOffset({0, to});
        table->layoutIfNeeded();
        const std::vector<IndexPath> visible = table->indexPathsForVisibleRows();
        // If the first row stayed the same, the step might not hand any cell to a new row, and the
        // checks below would show little.
        ASSERT_NE(visible.front(), before.front()) << "at " << to;
        for (const IndexPath &p : visible) {
            TableViewCell *cell = table->cellForRow(p);
            ASSERT_NE(cell, nullptr);
            EXPECT_FALSE(cell->isHidden()) << "row " << p.row;
            EXPECT_EQ(counter.hides[cell], 0) << "at " << to << ": the cell of row " << p.row
                                              << " was hidden on its way to the new row";
            EXPECT_EQ(titleAt(p), "row " + QString::number(p.row));
        }
        // From 2480 twelve rows show, 56 to 67; from 2640 only eleven, 60 to 70, so one cell has
        // to end up hidden.
        EXPECT_EQ(shownCells(), int(visible.size())) << "at " << to << ": the cells no row took are hidden";
        // Goes over all subviews, cells or not, since Qt ignores the removal of a filter that was
        // not installed.
        for (View *v : table->subviews())
            v->removeEventFilter(&counter);
    }
}

TEST_F(TableViewTest, AScrollStepAsksOnlyForTheRowsComingIntoView)
{
    CountingModel model;
    // Model starts with one empty section; left in, it would make 101 and shift the appended
    // sections by one against their header heights.
    model.sections.clear();
    for (int s = 0; s < 100; ++s) {
        model.sections.push_back(numberedRows(QString("s%1 r").arg(s), 100));
        model.headerHeights[s] = 20;
    }
    // Heights repeat 30, 40, 50, so a section is 20 + 33 * 120 + 30 = 4010 high.
    model.height = [](const IndexPath &p) { return 30.0 + 10 * (p.row % 3); };
    model.sectionViews = true;
    makeTable(model);
    EXPECT_EQ(model.heightsAsked, 10000) << "each height is asked once, at the reload";

    model.heightsAsked = 0;
    const double end = table->contentSize().height - 480;
    // Steps by exactly the height of the view, so a row can be in view both before and after only
    // if it was cut at the edge. Nearly all the rows are new at each stop, and the cells asked for
    // may still not exceed the rows shown.
    for (double y = 0; y <= end; y += 480) {
        const int asked = model.cellsAsked;
        table->setContentOffset({0, y});
        const std::vector<IndexPath> visible = table->indexPathsForVisibleRows();
        ASSERT_LE(model.cellsAsked - asked, int(visible.size())) << "a screenful on costs the rows shown, at " << y;
        // A section is far taller than the view, so no more than two sections, and two headers,
        // can be in view at once.
        ASSERT_LE(test::findViewsWithText(table, "header ", false).size(), 2u)
            << "only the headers of the sections in view are shown, at " << y;
    }
    EXPECT_EQ(model.heightsAsked, 0) << "scrolling asks no heights";

    // Back at the top and laid out before the count is taken, so that it holds only the cost of
    // the jump.
    table->setContentOffset({0, 0});
    table->layoutIfNeeded();
    const int asked = model.cellsAsked;
    table->scrollToRow(row(99, 99), TableViewScrollPosition::Bottom, false);
    const size_t shown = table->indexPathsForVisibleRows().size();
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), row(99, 99));
    EXPECT_LE(model.cellsAsked - asked, int(shown)) << "a jump to the end costs no more than a screenful";
    // The shortest row is 30 high, so 16 of them fill the view, and 2 more cells are allowed.
    EXPECT_LE(created, int(480 / 30) + 2) << "one screenful of cells served all the rows";
    EXPECT_EQ(table->headerViewForSection(99)->accessibleText(), "header 99");
}

TEST_F(TableViewTest, TableHeaderAndFooterViewsFrameTheSections)
{
    Model model;
    model.sections = {{"a", "b"}, {"c"}};
    model.headerHeights = {{0, 30}, {1, 30}};
    model.footerHeights = {{1, 10}};
    model.sectionViews = true;
    makeTable(model);
    auto *header = new View(Rect(0, 0, 100, 50));
    // Held by a QPointer so that the end of the test can see it deleted after it is replaced.
    QPointer<View> footer = new View(Rect(0, 0, 100, 40));
    table->setTableHeaderView(header);
    table->setTableFooterView(footer);
    table->layoutIfNeeded();

    // 50 header, 30 + 2 * 44 section 0, 30 + 44 + 10 section 1, 40 footer.
    struct Case {
        const char *desc;
        Rect actual, expected;
    } cases[] = {
        {"table header, as wide as the table", header->frame(), {0, 0, 320, 50}},
        {"first section header below it", table->rectForHeaderInSection(0), {0, 50, 320, 30}},
        {"first row", table->rectForRow(row(0)), {0, 80, 320, 44}},
        {"last section's footer", table->rectForFooterInSection(1), {0, 242, 320, 10}},
        {"table footer below the last section", footer->frame(), {0, 252, 320, 40}},
    };
    // Both views came 100 wide and are stretched to 320, while their own heights are kept. Section
    // 0 ends at 50 + 118 = 168 and section 1 at 168 + 84 = 252, where the table footer starts.
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.desc;
    EXPECT_EQ(table->contentSize().height, 292);
    EXPECT_EQ(footer->superview(), table);

    auto *taller = new View(Rect(0, 0, 100, 60));
    // The new footer takes the old one's place at 252, and being 20 points higher it brings the
    // content to 312.
    table->setTableFooterView(taller);
    table->layoutIfNeeded();
    EXPECT_EQ(taller->frame(), Rect(0, 252, 320, 60));
    EXPECT_EQ(table->contentSize().height, 312);
    // The old view may outlast the call that replaced it, so the event loop runs until it is gone
    // or the time is up.
    EXPECT_TRUE(test::runUntil([&] { return footer.isNull(); }, 1000)) << "the replaced footer view is deleted";
}

TEST_F(TableViewTest, ADataSourceThatKeepsTheRowGetsItBackClosed)
{
    EditableModel model;
    model.sections = {numberedRows("a", 20), numberedRows("b", 20)};
    model.removeOnCommit = false;
    makeTable(model);
    // Plain sections without header heights leave no gaps, so row 1.3 comes after 23 rows, at 23 *
    // 44 = 1012. That is below the limit of 40 * 44 - 480 = 1280, so the row can really reach the
    // top.
    table->scrollToRow(row(3, 1), TableViewScrollPosition::Top, false);
    table->layoutIfNeeded();
    const double top = table->contentOffset().y;
    ASSERT_EQ(top, 23 * 44);

    // Points given to the table are in content coordinates, so the offset is added; 22 more points
    // reach the middle of the row.
    test::pan(table, {300, top + 22}, {150, top + 24}, 0.2);
    ASSERT_EQ(table->swipedRow(), row(3, 1)) << "the row under the finger, in its own section";
    View *button = test::findViewWithText(table, "删除");
    ASSERT_NE(button, nullptr);
    // The model only notes the commit and calls no deleteRows, so the table has to close the row
    // by itself.
    test::tap(button);
    EXPECT_EQ(model.events, QStringList{"commit 1.3"});
    EXPECT_FALSE(table->swipedRow());
    EXPECT_EQ(table->numberOfRows(1), 20);
    EXPECT_EQ(titleAt(row(3, 1)), "b3");
    test::runFor(10);
    EXPECT_EQ(test::findViewWithText(table, "删除"), nullptr);
    EXPECT_EQ(table->cellForRow(row(3, 1))->contentView()->frame().x(), 0) << "the row slid back";
    EXPECT_EQ(table->contentOffset().y, top);
}

} // namespace
