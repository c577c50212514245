// The letters column beside a table: its titles from the data source,
// letters centred top to bottom, a touch or a moving finger scrolling to
// the letter's section (clamped at the end of the content), the tracking
// colour while a finger is on it, and clear grounds that let the table show.
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/table/TableViewSectionIndex.h"
#include "ui/table/TableViewSectionIndexDataSource.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Sections of 10 rows of 44 points under 30-point headers; index title i
// stands for section i + offset.
class IndexModel : public TableViewDataSource, public TableViewDelegate, public TableViewSectionIndexDataSource {
public:
    // Six sections against five titles: with offset 1, A stands for section 1 and E for section 5,
    // while section 0 has no letter. At 30 + 10 * 44 = 470 points each, the content is 2820 high.
    int sections = 6;
    int offset = 1;
    QStringList titles{"A", "B", "C", "D", "E"};
    // Title indexes in the order they were looked up, so a test can tell a repeated question from
    // a single one.
    QList<int> asked;

    int numberOfSections(TableView &) override { return sections; }
    int numberOfRows(TableView &, int) override { return 10; }
    TableViewCell *cellForRow(TableView &table, const IndexPath &p) override
    {
        TableViewCell *cell = table.dequeueReusableCell("row", p);
        cell->textLabel()->setText(QString("%1.%2").arg(p.section).arg(p.row));
        return cell;
    }
    std::optional<double> heightForRow(TableView &, const IndexPath &) override { return 44; }
    std::optional<double> heightForHeaderInSection(TableView &, int) override { return 30; }
    QStringList sectionIndexTitles(TableView &) override { return titles; }
    int sectionForSectionIndexTitle(TableView &, const QString &, int index) override
    {
        asked << index;
        return index + offset;
    }
};

class TableViewSectionIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Animation::setCompleteImmediately(true);
        host.show();
        window.makeKeyAndVisible();
        table = new TableView(Rect(0, 20, 320, 600));
        table->registerCell("row", [](const QString &id) { return new TableViewCell(TableViewCellStyle::Default, id); });
        table->setDataSource(&model);
        table->setDelegate(&model);
        table->setBackgroundColor(QColor(0x20, 0x80, 0x40));
        window.addSubview(table);
        table->layoutIfNeeded();
        // Attached after the table has its data source and its superview: the column takes its
        // titles from the first and stands in the second as the table's sibling.
        index = TableViewSectionIndex::attach(table);
        window.layoutIfNeeded();
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, model before window, and the window still holds
        // the table, so the table lets go of the model first.
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
        Animation::setCompleteImmediately(false);
    }

    HostWindow host;
    Window window{&host};
    IndexModel model;
    TableView *table = nullptr;
    TableViewSectionIndex *index = nullptr;
};

} // namespace

TEST_F(TableViewSectionIndexTest, LettersStandBesideTheTableCentredTopToBottom)
{
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->superview(), &window);
    EXPECT_EQ(index->frame(), Rect(320 - TableViewSectionIndex::Width, 20, TableViewSectionIndex::Width, 600));
    EXPECT_EQ(index->titles(), model.titles);
    const double top = (600 - 5 * TableViewSectionIndex::TitleHeight) / 2;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(index->titleLabel(i)->text(), model.titles[i]);
        EXPECT_DOUBLE_EQ(index->titleRect(i).y(), top + i * TableViewSectionIndex::TitleHeight);
        EXPECT_EQ(index->indexAt(index->titleRect(i).center().y), i);
    }
    EXPECT_EQ(index->indexAt(0), 0) << "above the letters: the first";
    EXPECT_EQ(index->indexAt(599), 4) << "below: the last";

    model.titles.clear();
    // With no titles left, indexAt has no nearest letter to clamp to and answers -1.
    index->reloadIndex();
    EXPECT_TRUE(index->isHidden()) << "nothing to show";
    EXPECT_EQ(index->indexAt(100), -1);
}

TEST_F(TableViewSectionIndexTest, ATouchOnALetterScrollsToItsSection)
{
    const double sectionHeight = 30 + 10 * 44;
    const struct {
        int letter;
        double offset;
    } cases[] = {
        {0, sectionHeight},         // letter 0 stands for section 1
        {2, 3 * sectionHeight},
        {4, 6 * sectionHeight - 600}, // section 5 cannot reach the top: the end of the content
    };
    // Letter C is index 2 and stands for section 3, at 3 * 470 = 1410. Letter E stands for section
    // 5, which starts at 2350, but the furthest offset is 2820 - 600 = 2220.
    for (const auto &c : cases) {
        test::tap(index, index->titleRect(c.letter).center());
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.offset) << "letter " << c.letter;
        EXPECT_EQ(model.asked.last(), c.letter);
    }
    // Ties the height worked out above to the table's own layout.
    EXPECT_DOUBLE_EQ(table->rectForSection(1).y(), sectionHeight);

    // A finger moving down the column passes each letter once.
    model.asked.clear();
    // The press itself selects A. The 2-point move stays within B and the release stays on D, so
    // neither asks again, and C, jumped over between two moves, is not asked at all. D stands for
    // section 4, at 4 * 470 = 1880, which is short of the 2220 limit and so reaches the top.
    test::press(index, index->titleRect(0).center());
    EXPECT_TRUE(index->isTracking());
    test::moveTo(index, index->titleRect(1).center());
    test::moveTo(index, index->titleRect(1).center() + Point(0, 2));
    test::moveTo(index, index->titleRect(3).center());
    test::release(index, index->titleRect(3).center());
    EXPECT_FALSE(index->isTracking());
    EXPECT_EQ(model.asked, (QList<int>{0, 1, 3}));
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 4 * sectionHeight);

    // A section the data source names outside the table changes nothing.
    model.offset = 10;
    // Index 0 now maps to section 10 of a table with six, so the offset has to stay at 1880.
    index->selectIndex(0);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 4 * sectionHeight);
}

TEST_F(TableViewSectionIndexTest, ClearGroundsShowTheTableAndTrackingTints)
{
    index->setSectionIndexBackgroundColor(Qt::transparent);
    index->setSectionIndexTrackingBackgroundColor(Qt::transparent);
    index->setSectionIndexColor(QColor(0xd0, 0x10, 0x10));
    // Drawn at twice the size, so the points below are multiplied by 2 to find their pixels.
    const QImage shot = test::render(&window, 2);
    // Between two letters' ink, the column shows the table's green.
    const Rect letter = index->frame();
    const QColor ground = shot.pixelColor(int((letter.x() + 1) * 2), int((letter.y() + 10) * 2));
    EXPECT_EQ(ground.rgb(), QColor(0x20, 0x80, 0x40).rgb());
    int red = 0;
    const Rect a = index->titleRect(0);
    // Counts the pixels in A's row that are strongly red and low in green. The ground, with red 32
    // and green 128, fails both tests, while the letter's full colour, red 208 and green 16,
    // passes.
    for (int y = int((letter.y() + a.y()) * 2); y < int((letter.y() + a.maxY()) * 2); ++y)
        for (int x = int(letter.x() * 2); x < int(letter.maxX() * 2); ++x)
            red += shot.pixelColor(x, y).red() > 150 && shot.pixelColor(x, y).green() < 90;
    EXPECT_GT(red, 4) << "the letter in its colour";

    // The tracking colour holds between press and release; after that the clear ground set earlier
    // is back.
    index->setSectionIndexTrackingBackgroundColor(QColor(0, 0, 255));
    test::press(index, a.center());
    EXPECT_EQ(index->backgroundColor(), QColor(0, 0, 255));
    test::release(index, a.center());
    EXPECT_EQ(index->backgroundColor(), QColor(Qt::transparent));
}
