// The dungeon list: rows that expand one at a time to show their level
// buttons (with their arrows and log lines), the expanded position kept
// across segments, the buttons a dungeon's levels fill, a level opening its
// page with that level, and the stage cell's three values.
#include "EditionPageFixture.h"

#include "../../core/LogCapture.h"

#include "guide/editions/VZDungeonsCell.h"
#include "guide/editions/VZDungeonsListCell.h"
#include "guide/editions/VZDungeonsListVC.h"
#include "guide/model/VZChapterListData.h"
#include "guide/model/VZInstanceListDataListDataGridData.h"

#include "core/BaseLabel.h"
#include "core/QStringPrinter.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "widgets/KXScrollSegment.h"

#include <QStringList>

namespace {

// Builds one dungeon whose levels are numbered from 1: dungeon("1", 8) is named 副本1 and has levels
// 1层1 to 1层8 with the ids 1-1 to 1-8.
QJsonObject dungeon(const QString &id, int levels)
{
    QJsonArray grid;
    for (int i = 1; i <= levels; ++i)
        grid.append(QJsonObject{{"expand_name", QStringLiteral("%1层%2").arg(id).arg(i)},
                                {"expand_id", QStringLiteral("%1-%2").arg(id).arg(i)}});
    return {{"id", id}, {"name", "副本" + id}, {"gridData", grid}};
}

QByteArray dungeonFile()
{
    QJsonArray first;
    // The sizes serve the tests: dungeon 1 has eight levels, more than the six buttons, dungeon 2
    // has two, which leaves buttons over, and the others have three.
    for (int i = 0; i < 7; ++i)
        first.append(dungeon(QString::number(i), i == 1 ? 8 : i == 2 ? 2 : 3));
    // The second segment has two rows, so position 1 exists in both segments, as the test of the
    // kept position needs.
    const QJsonArray second{dungeon("a", 1), dungeon("b", 4)};
    // Here the titles and lists lie under data, beside a code, and not at the top level.
    return QJsonDocument(QJsonObject{{"code", "200"},
                                     {"data", QJsonObject{{"catalog", QJsonArray{"普通", "精英"}},
                                                          {"listData", QJsonArray{first, second}}}}})
        .toJson();
}

class VZDungeonsListVCTest : public EditionPageFixture {
protected:
    VZDungeonsListVC *openDungeons(const QString &file = QStringLiteral("guide/dungeons.json"))
    {
        // The pack holds dungeons.json whatever name the template gets, so passing another name
        // makes a page whose file is missing.
        writePack({pageTemplate("31", "AListViewFour", file)}, {{"dungeons.json", dungeonFile()}});
        return openPage<VZDungeonsListVC>("31", "9", "副本");
    }
    // Lays the table out first, since a cell exists only once its row has been laid out; the
    // result is null if there is none.
    static VZDungeonsListCell *row(VZDungeonsListVC *page, int r)
    {
        ui::TableView *table = page->tableController();
        table->layoutIfNeeded();
        return qobject_cast<VZDungeonsListCell *>(table->cellForRow(ui::IndexPath::forRow(r, 0)));
    }
    static double height(VZDungeonsListVC *page, int r)
    {
        // The height comes from the table's layout, so it is known even for a row without a cell.
        return page->tableController()->rectForRow(ui::IndexPath::forRow(r, 0)).height();
    }
    static void tapRow(VZDungeonsListVC *page, int r)
    {
        VZDungeonsListCell *cell = row(page, r);
        // Ends this helper alone when the cell is missing; the calling test goes on.
        ASSERT_NE(cell, nullptr) << r;
        // On the row itself, above its level panel.
        ui::test::tap(cell, ui::Point(100, 20));
        // Applies the new row heights before they are measured.
        page->tableController()->layoutIfNeeded();
    }
    static bool expandedArrow(VZDungeonsListCell *cell)
    {
        // Compares the pictures themselves, because it is the image the user sees that tells the
        // state.
        return cell->arrow()->image().qimage() ==
               ui::imageNamed(VZDungeonsListCell::ExpandedArrowImage).qimage();
    }
    // Which rows are expanded: "row:height:arrow" for the rows not plain.
    static QStringList expandedRows(VZDungeonsListVC *page)
    {
        // A row is listed if either its height or its arrow differs from a plain row, so one that
        // changed only halfway shows up, for example as 2:172:down.
        QStringList out;
        for (int r = 0; r < page->tableController()->numberOfRows(0); ++r) {
            VZDungeonsListCell *cell = row(page, r);
            const bool arrow = cell && expandedArrow(cell);
            if (height(page, r) != VZDungeonsListVC::RowHeight || arrow)
                out << QStringLiteral("%1:%2:%3").arg(r).arg(height(page, r)).arg(arrow ? "up" : "down");
        }
        return out;
    }
};

} // namespace

TEST_F(VZDungeonsListVCTest, ATapExpandsOneRowAtATimeAndASecondTapCollapsesIt)
{
    auto *page = openDungeons();
    ASSERT_NE(page, nullptr);
    // The table takes what the screen's 667 leaves after the 64 above the page and the 50 over the
    // table: 553.
    EXPECT_EQ(page->tableController()->frame(), ui::Rect(0, 50, 375, 667 - 64 - 50));
    EXPECT_EQ(page->segment()->frame(), ui::Rect(0, 0, 375, 40));
    // A row of 44 plus the level panel of 128.
    EXPECT_DOUBLE_EQ(VZDungeonsListVC::expandedRowHeight(), 172);
    // The capture starts before the first tap and is not emptied between steps, so each step's
    // expected lines include those of the steps before.
    LogCapture log(fnd::log::Level::Info);
    // The steps build on each other. Tapping 5 while 2 is open logs the closing and then the
    // opening; tapping 5 again closes it without a line; tapping 3 then logs the opening alone,
    // since no row is open.
    const struct {
        int tap;
        QStringList expanded;
        QStringList logged;
    } steps[] = {
        {2, {"2:172:up"}, {"旋转当前"}},
        {5, {"5:172:up"}, {"旋转当前", "取消之前旋转", "旋转当前"}},
        {5, {}, {"旋转当前", "取消之前旋转", "旋转当前"}},
        {3, {"3:172:up"}, {"旋转当前", "取消之前旋转", "旋转当前", "旋转当前"}},
    };
    EXPECT_TRUE(expandedRows(page).isEmpty()) << "all collapsed at start";
    for (const auto &s : steps) {
        tapRow(page, s.tap);
        EXPECT_EQ(expandedRows(page), s.expanded) << "after tapping " << s.tap;
        QStringList logged;
        // Other messages may be logged at this level, so just the two lines about expanding are
        // kept, in their order.
        for (const QString &line : log.texts(fnd::log::Level::Info))
            if (line == VZDungeonsListVC::ExpandLog || line == VZDungeonsListVC::CollapseLog)
                logged << line;
        EXPECT_EQ(logged, s.logged) << "after tapping " << s.tap;
    }
}

TEST_F(VZDungeonsListVCTest, TheExpandedPositionIsKeptWhenTheSegmentChanges)
{
    auto *page = openDungeons();
    ASSERT_NE(page, nullptr);
    tapRow(page, 1);
    ui::test::tap(page->segment()->btnsArray().at(1));
    // The selection changes some time after the tap, so the rows are read only once the bar
    // reports the new index.
    ASSERT_TRUE(ui::test::runUntil([&] { return page->segment()->selectedIndex() == 1; }, 4000));
    page->tableController()->layoutIfNeeded();
    // Two rows show that the second segment's list has replaced the first with its seven.
    ASSERT_EQ(page->tableController()->numberOfRows(0), 2);
    EXPECT_EQ(row(page, 1)->nameLbl()->text(), "副本b");
    EXPECT_EQ(expandedRows(page), QStringList({"1:172:up"})) << "the same position, in the new segment";
}

TEST_F(VZDungeonsListVCTest, ADungeonsLevelsFillItsFirstButtonsUpToSix)
{
    auto *page = openDungeons();
    ASSERT_NE(page, nullptr);
    const struct {
        int row;
        QStringList shown;
    } cases[] = {
        {1, {"1层1", "1层2", "1层3", "1层4", "1层5", "1层6"}},
        {2, {"2层1", "2层2"}},
    };
    for (const auto &c : cases) {
        VZDungeonsListCell *cell = row(page, c.row);
        ASSERT_NE(cell, nullptr);
        // The six buttons exist however many levels there are; those left over are hidden, and
        // levels past the sixth get no button.
        ASSERT_EQ(cell->dataArray().size(), 6u);
        QStringList shown;
        for (size_t i = 0; i < 6; ++i) {
            ui::Button *button = cell->dataArray()[i];
            // Tags run from 500 to 505, in the order of the levels.
            EXPECT_EQ(button->tag(), 500 + int(i));
            if (!button->isHidden())
                shown << button->title(ui::ControlStateNormal);
        }
        EXPECT_EQ(shown, c.shown) << "row " << c.row;
    }
    VZDungeonsListCell *cell = row(page, 2);
    // The scale of the layout for this screen width, which is 1 at 375.
    const double u = 375 / 375.0;
    EXPECT_EQ(cell->backView()->frame(), ui::Rect(0, 44, 375, 128 * u));
    // Three buttons to a row: index 4 is at row 4 / 3 = 1 and column 4 % 3 = 1, so x is 15 + 115 =
    // 130 and y is 15 + 49 = 64.
    EXPECT_EQ(cell->dataArray()[4]->frame(), ui::Rect(15 + (375 - 30) / 3.0, 15 + 49, 94, 34)) << "row 1, column 1";
    EXPECT_TRUE(cell->clipsToBounds()) << "the panel hides under a collapsed row";
}

TEST_F(VZDungeonsListVCTest, ALevelButtonOpensTheNextPageWithThatLevel)
{
    auto *page = openDungeons();
    ASSERT_NE(page, nullptr);
    // The row is expanded first, since a collapsed row clips the buttons away and a tap could not
    // reach them.
    tapRow(page, 1);
    VZDungeonsListCell *cell = row(page, 1);
    ASSERT_NE(cell, nullptr);
    ui::Button *fifth = cell->dataArray().at(4);
    ui::test::tap(fifth);
    EXPECT_EQ(fifth->titleColor(ui::ControlStateNormal), QColor(Qt::white)) << "the tapped button turns white";
    // The button changes colour right after the tap, while the page follows later, so the colour
    // is checked first.
    NavTemplateScreen *next = nextPage();
    ASSERT_NE(next, nullptr) << "opened a moment later";
    // The level travels as a shared base content, so it is taken out of the any in that type and
    // then cast to the level's class.
    const auto *custom = std::any_cast<std::shared_ptr<KBaseContent>>(&next->notes.customData);
    ASSERT_TRUE(custom && *custom);
    const auto level = std::dynamic_pointer_cast<VZInstanceListDataListDataGridData>(*custom);
    ASSERT_NE(level, nullptr);
    // The fifth button must bring the fifth level of dungeon 1, not its first or the dungeon
    // itself.
    EXPECT_EQ(level->expand_id, "1-5");
    EXPECT_EQ(level->expand_name, "1层5");

    // A button past the dungeon's levels has none behind it: nothing opens.
    navigation->popToViewController(page, false);
    // The next steps count pages, so the list must be on top again before the count is taken.
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == page; }, 4000));
    VZDungeonsListCell *twoLevels = row(page, 2);
    ASSERT_NE(twoLevels, nullptr);
    const size_t pages = navigation->viewControllers().size();
    // Button 4 of a dungeon with two levels is hidden and can't be tapped, so its handler is
    // called directly. That call takes effect at once, which is why the count can be compared on
    // the next line.
    twoLevels->btnDelay(twoLevels->dataArray().at(4));
    EXPECT_EQ(navigation->viewControllers().size(), pages);
    twoLevels->btnDelay(twoLevels->dataArray().at(1));
    EXPECT_EQ(navigation->viewControllers().size(), pages + 1) << "its second level does open";
}

TEST_F(VZDungeonsListVCTest, NoFileGivesAnEmptyBarAndTable)
{
    auto *page = openDungeons("guide/missing.json");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->segment()->btnsArray().empty());
    EXPECT_EQ(page->tableController()->numberOfRows(0), 0);
    // No row is expanded on an empty page, so there is no position to report.
    EXPECT_FALSE(page->index().has_value());
}

TEST_F(VZDungeonsListVCTest, TheStageCellShowsEnergyLimitAndDifficulty)
{
    const struct {
        const char *desc;
        QVariantMap stage;
        QStringList values;
    } cases[] = {
        {"all three", {{"consume_energy", 12}, {"limit", "3"}, {"difficulty", "困难"}}, {"12", "3", "困难"}},
        {"no limit", {{"consume_energy", "6"}, {"difficulty", 2}}, {"6", "", "2"}},
    };
    for (const auto &c : cases) {
        // A new cell for each case, so the placeholders can be checked before data replaces them.
        VZDungeonsCell cell;
        QStringList placeholders;
        for (int b = 0; b < 3; ++b)
            placeholders << (cell.valueLabel(b) ? cell.valueLabel(b)->text() : "(none)");
        EXPECT_EQ(placeholders, QStringList({"6", "无", "1"})) << "before data";
        // Fills the three labels from the dictionary; numbers and texts both end up as text, 12 as
        // "12".
        cell.setData(std::shared_ptr<KBaseContent>(VZChapterListData::createWithDictionary(c.stage)));
        QStringList values;
        // The labels are fetched again by their tags: 120 is the energy, 121 the limit and 122 the
        // difficulty.
        for (int tag = 120; tag <= 122; ++tag) {
            auto *label = qobject_cast<BaseLabel *>(cell.contentView()->viewWithTag(tag));
            values << (label ? label->text() : "(none)");
        }
        // A missing limit empties its label; the placeholder 无 does not stay.
        EXPECT_EQ(values, c.values) << c.desc;
    }
}
