// A scroll by whole pixels moves the pixels already on the screen and paints
// only what was uncovered. What the screen shows after each step must be what
// a fresh paint of the whole window gives, pixel for pixel, whatever lies over
// or under the scrolled view and whatever changed in the same frame. Rows
// shown or hidden as the view scrolls (a table taking cells from its pool and
// putting them back) repaint where they are and nothing else.
#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/Rendering.h"
#include "ui/scroll/ScrollView.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <functional>
#include <map>
#include <set>

using namespace ui;

namespace {

// Paints a gradient, so pixels moved to the wrong place show.
class Stripes : public View {
public:
    using View::View;

protected:
    void drawRect(QPainter &painter, const Rect &) override
    {
        for (int y = 0; y < int(bounds().height()); y += 6)
            painter.fillRect(QRectF(0, y, bounds().width(), 3), QColor(40 + y % 200, 90, 160));
    }
};

struct BlitScreen {
    HostWindow host{Size(200, 300)};
    Window window{&host};
    ScrollView *scroll = nullptr;
    std::vector<View *> boxes;

    explicit BlitScreen(const QColor &scrollBackground)
    {
        host.show();
        auto *under = new Stripes(Rect(0, 0, 200, 300));
        window.addSubview(under);
        scroll = new ScrollView(Rect(0, 20, 200, 260));
        scroll->setBackgroundColor(scrollBackground);
        scroll->setContentSize(Size(200, 2000));
        for (int i = 0; i < 40; ++i) {
            auto *row = new View(Rect(10, i * 50 + 0.25 * (i % 4), 180, 40));
            row->setBackgroundColor(QColor::fromHsv((i * 37) % 360, 200, 220));
            auto *label = new Label(Rect(8.5, 10.5, 160, 20));
            label->setText(QStringLiteral("第%1行 row %1").arg(i));
            row->addSubview(label);
            scroll->addSubview(row);
            boxes.push_back(row);
        }
        window.addSubview(scroll);
        window.makeKeyAndVisible();
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QImage onScreen() const { return test::hostBackingStore(host); }
    QImage freshPaint() { return test::hostFreshPaint(host); }
};

::testing::AssertionResult samePixels(const QImage &shown, const QImage &fresh)
{
    if (shown.size() != fresh.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != fresh.pixel(x, y))
                return ::testing::AssertionFailure()
                       << "first difference at " << x << "," << y << ": " << QColor(shown.pixel(x, y)).name().toStdString()
                       << " shown, " << QColor(fresh.pixel(x, y)).name().toStdString() << " painted";
    return ::testing::AssertionSuccess();
}

struct BlitCase {
    const char *desc;
    QColor scrollBackground;
    std::function<void(BlitScreen &)> arrange; // before the steps
    std::function<void(BlitScreen &, int)> duringStep; // before each step's offset
};

TEST(ScrollBlitTest, TheScreenAfterEachStepIsWhatAFreshPaintShows)
{
    const std::vector<double> steps{12, 24, 36, 36.5, 48.5, 48, 30, 0, 400, 412, 1700, 1740, 1690};
    const BlitCase cases[] = {
        {"an opaque scroll view", Qt::white, {}, {}},
        {"a clear scroll view over a gradient", Qt::transparent, {}, {}},
        {"a translucent bar over the scroll view's top",
         Qt::white,
         [](BlitScreen &s) {
             auto *bar = new View(Rect(0, 0, 200, 64));
             bar->setBackgroundColor(QColor(255, 0, 0, 120));
             s.window.addSubview(bar);
         },
         {}},
        {"a row recoloured in the same frame, before the step",
         Qt::white, {},
         [](BlitScreen &s, int i) { s.boxes[size_t(i % 8)]->setBackgroundColor(QColor::fromHsv(i * 50 % 360, 255, 180)); }},
        {"a row moved in the same frame",
         Qt::white, {},
         [](BlitScreen &s, int i) { s.boxes[1]->setFrame(Rect(10 + i, 50, 180, 40)); }},
        {"a semi-transparent scroll view",
         QColor(255, 255, 255, 200), {}, {}},
    };
    for (const BlitCase &c : cases) {
        BlitScreen screen(c.scrollBackground);
        if (c.arrange)
            c.arrange(screen);
        BlitScreen::settle();
        int i = 0;
        for (double offset : steps) {
            if (c.duringStep)
                c.duringStep(screen, i);
            screen.scroll->setContentOffset(Point(0, offset));
            BlitScreen::settle();
            ASSERT_TRUE(samePixels(screen.onScreen(), screen.freshPaint())) << c.desc << ", offset " << offset;
            ++i;
        }
    }
}

// Counts its paints.
class PaintCounter : public View {
public:
    using View::View;
    int paints = 0;

protected:
    bool drawsContent() const override { return true; }
    void drawRect(QPainter &painter, const Rect &) override
    {
        ++paints;
        painter.fillRect(bounds().toQRectF(), Qt::darkCyan);
    }
};

// Sixty counting rows, 40 points high every 50, in a white scroll view that
// fills the window.
struct PaintCountedScreen {
    HostWindow host{Size(200, 300)};
    Window window{&host};
    ScrollView *scroll = nullptr;
    std::vector<PaintCounter *> rows;

    PaintCountedScreen()
    {
        host.show();
        scroll = new ScrollView(Rect(0, 0, 200, 300));
        scroll->setBackgroundColor(Qt::white);
        scroll->setContentSize(Size(200, 3000));
        for (int i = 0; i < 60; ++i) {
            rows.push_back(new PaintCounter(Rect(0, i * 50, 200, 40)));
            scroll->addSubview(rows.back());
        }
        window.addSubview(scroll);
        window.makeKeyAndVisible();
        BlitScreen::settle();
    }
    void forgetPaints()
    {
        for (PaintCounter *row : rows)
            row->paints = 0;
    }
    // The indexes of the rows painted since the counts were last forgotten.
    std::vector<int> paintedRows() const
    {
        std::vector<int> painted;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->paints)
                painted.push_back(int(i));
        return painted;
    }
};

TEST(ScrollBlitTest, RowsThatStayInViewAreNotPaintedAgainUnlessTheStepIsAFraction)
{
    PaintCountedScreen screen;
    const auto paintsAfter = [&](double offset) {
        screen.forgetPaints();
        screen.scroll->setContentOffset(Point(0, offset));
        BlitScreen::settle();
        return screen.paintedRows();
    };
    // 12 points down: rows 0-5 stay in view; only row 6, uncovered at the
    // bottom, is painted.
    EXPECT_EQ(paintsAfter(12), std::vector<int>({6}));
    EXPECT_EQ(paintsAfter(0), std::vector<int>({0})) << "only row 0, whose top comes back into view";
    EXPECT_EQ(paintsAfter(0.5), std::vector<int>({0, 1, 2, 3, 4, 5, 6})) << "a fraction of a pixel paints all again";
}

TEST(ScrollBlitTest, ARowHiddenOrShownAsTheViewScrollsRepaintsOnlyWhereItIs)
{
    PaintCountedScreen screen;
    const auto paintsAfter = [&](double offset, bool rowThreeHidden) {
        screen.forgetPaints();
        // After the step, as a table lays out its rows.
        screen.scroll->setContentOffset(Point(0, offset));
        screen.rows[3]->setHidden(rowThreeHidden);
        BlitScreen::settle();
        const std::vector<int> painted = screen.paintedRows();
        EXPECT_TRUE(samePixels(test::hostBackingStore(screen.host), test::hostFreshPaint(screen.host)))
            << "offset " << offset;
        return painted;
    };
    EXPECT_EQ(paintsAfter(12, true), std::vector<int>({6})) << "row 3 goes: the white under it needs no row";
    EXPECT_EQ(paintsAfter(24, false), std::vector<int>({3, 6})) << "row 3 back, row 6 in the uncovered strip";
}

// A row of a table that counts its paints in the row it shows.
class CountedCell : public TableViewCell {
public:
    CountedCell() : TableViewCell(TableViewCellStyle::Default, QStringLiteral("counted")) {}
    int row = -1;
    std::map<int, int> *painted = nullptr;

protected:
    void drawRect(QPainter &painter, const Rect &) override
    {
        ++(*painted)[row];
        painter.fillRect(bounds().insetBy(4, 2).toQRectF(), QColor::fromHsv(row * 37 % 360, 160, 230));
    }
};

// Rows of many heights, so that a step may take a cell from the table's
// pool without giving one back, or put one back without taking one.
class CountedRows : public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr int Rows = 60;
    std::map<int, int> painted;

    static double height(int row) { return 30 + row * 23 % 60; }
    static double top(int row)
    {
        double y = 0;
        for (int r = 0; r < row; ++r)
            y += height(r);
        return y;
    }
    // The rows that cross [from, to).
    static std::set<int> rowsCrossing(double from, double to)
    {
        std::set<int> rows;
        for (int r = 0; r < Rows; ++r)
            if (top(r) < to && top(r) + height(r) > from)
                rows.insert(r);
        return rows;
    }
    int numberOfRows(TableView &, int) override { return Rows; }
    TableViewCell *cellForRow(TableView &table, const IndexPath &indexPath) override
    {
        auto *cell = static_cast<CountedCell *>(table.dequeueReusableCell(QStringLiteral("counted")));
        if (!cell)
            cell = new CountedCell();
        cell->row = indexPath.row;
        cell->painted = &painted;
        cell->setNeedsDisplay();
        return cell;
    }
    std::optional<double> heightForRow(TableView &, const IndexPath &indexPath) override
    {
        return height(indexPath.row);
    }
};

TEST(ScrollBlitTest, ATableTakingCellsFromItsPoolAsItScrollsPaintsOnlyTheUncoveredStrip)
{
    constexpr double screenHeight = 300;
    HostWindow host(Size(200, screenHeight));
    host.show();
    Window window(&host);
    CountedRows rows;
    auto *table = new TableView(window.bounds());
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window.addSubview(table);
    window.makeKeyAndVisible();
    BlitScreen::settle();
    std::vector<double> steps;
    for (double y = 40; y <= 1200; y += 40)
        steps.push_back(y);
    for (double y : {1150.0, 1090.0, 1030.0, 980.0})
        steps.push_back(y);
    double before = 0;
    size_t visibleCountChanges = 0, previousVisible = table->visibleCells().size();
    for (double offset : steps) {
        rows.painted.clear();
        table->setContentOffset(Point(0, offset));
        BlitScreen::settle();
        std::set<int> painted;
        for (const auto &[row, count] : rows.painted)
            painted.insert(row);
        const std::set<int> uncovered = offset > before
                                            ? CountedRows::rowsCrossing(before + screenHeight, offset + screenHeight)
                                            : CountedRows::rowsCrossing(offset, before);
        EXPECT_EQ(painted, uncovered) << "step from " << before << " to " << offset;
        ASSERT_TRUE(samePixels(test::hostBackingStore(host), test::hostFreshPaint(host))) << "offset " << offset;
        visibleCountChanges += table->visibleCells().size() != previousVisible;
        previousVisible = table->visibleCells().size();
        before = offset;
    }
    // Otherwise no cell went to the pool hidden or came back from it.
    EXPECT_GT(visibleCountChanges, 5u);
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
}

} // namespace
